#include "FolderDialogDriver.h"

#include "RealInput.h"
#include "WideText.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

BOOL CALLBACK FindTreeDialog(HWND window, LPARAM data) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && ClassName(window) == "#32770" &&
      FindWindowExW(window, nullptr, L"SysTreeView32", nullptr)) {
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
  }
  return TRUE;
}

// The display names of the folders from the desktop down to folder, as the
// shell gives them to its tree: "Desktop", My Computer, the drive, ...
std::vector<std::wstring> NamesOnTheWay(const std::string& folder) {
  std::vector<std::wstring> names;
  if (folder.empty()) return names;
  std::wstring path = Wide(folder);
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return names;
  LPITEMIDLIST items = nullptr;
  ULONG eaten = 0;
  const HRESULT parsed = desktop->ParseDisplayName(nullptr, nullptr, &path[0], &eaten, &items, nullptr);
  desktop->Release();
  if (FAILED(parsed) || !items) return names;
  do {
    SHFILEINFOW info{};
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(items), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME);
    names.insert(names.begin(), info.szDisplayName);
  } while (ILRemoveLastID(items));
  CoTaskMemFree(items);
  return names;
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM Caret(HWND tree) { return Next(tree, nullptr, TVGN_CARET); }

std::wstring Text(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH + 1] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = MAX_PATH;
  if (!item || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return L"";
  return text;
}

std::string Quoted(HWND tree, HTREEITEM item) { return item ? "\"" + Utf8(Text(tree, item)) + "\"" : "no item"; }

bool Expanded(HWND tree, HTREEITEM item) {
  return (SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

bool HasChildren(HWND tree, HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_CHILDREN;
  data.hItem = item;
  return SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)) && data.cChildren != 0;
}

// One key pressed in the tree once it has the keyboard, and its effect
// awaited: effect() holds within the wait. Empty, or what stood in the way.
std::string PressIn(HWND tree, WORD key, const char* name, const std::function<bool()>& effect) {
  std::string why = RealInput::WaitForKeys(tree);
  if (!why.empty()) return why;
  RealInput::Key(key);
  if (!RealInput::WaitFor(tree, effect)) return std::string("no effect of ") + name + " in the tree";
  return {};
}

// Moves the tree's caret to item, shown in the tree, with the arrow keys.
std::string MoveCaret(HWND tree, HTREEITEM item) {
  for (int presses = 0; presses < 2000; ++presses) {
    if (!IsWindow(tree)) return "the dialog closed";
    const HTREEITEM caret = Caret(tree);
    if (caret == item) return {};
    const auto moved = [&] { return Caret(tree) != caret; };
    std::string why;
    if (!caret) {
      why = PressIn(tree, VK_HOME, "Home", moved);
    } else {
      bool below = false;
      for (HTREEITEM i = Next(tree, caret, TVGN_NEXTVISIBLE); i && !below; i = Next(tree, i, TVGN_NEXTVISIBLE))
        below = i == item;
      why = below ? PressIn(tree, VK_DOWN, "Down", moved) : PressIn(tree, VK_UP, "Up", moved);
    }
    if (!why.empty()) return why + " (the caret on " + Quoted(tree, caret) + ", on the way to " + Quoted(tree, item) + ")";
  }
  return "the caret never reached " + Quoted(tree, item);
}

// A click in the tree, right of its caret item's name (or its first item's,
// when it has no caret): it gives the tree the keyboard and leaves the caret
// where it is. Not on the name itself: a press there waits for the release
// to tell a click from a drag, and a pointer move from the display in
// between makes it a drag, which gives no focus. The point is taken again
// while waiting: the dialog may still be moving into place as it is shown.
std::string ClickInto(HWND tree) {
  HTREEITEM item = nullptr;
  POINT point{};
  std::string why;
  RealInput::WaitFor(tree, [&] {
    item = Caret(tree);
    if (!item) item = Next(tree, nullptr, TVGN_FIRSTVISIBLE);
    RECT row{}, client{};
    // TVM_GETITEMRECT takes the item in the rectangle's place.
    std::memcpy(&row, &item, sizeof item);
    GetClientRect(tree, &client);
    TVHITTESTINFO hit{};
    if (!item || !SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row))) {
      why = "the tree shows no item";
      return false;
    }
    hit.pt = {client.right - 4, (row.top + row.bottom) / 2};
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!(hit.flags & (TVHT_ONITEMRIGHT | TVHT_NOWHERE))) {
      why = "the name of " + Quoted(tree, item) + " reaches the tree's right edge";
      return false;
    }
    point = hit.pt;
    ClientToScreen(tree, &point);
    why = RealInput::WhyNoClickOn(tree, point);
    return why.empty();
  });
  if (why.empty()) why = RealInput::ClickOn(tree, point);
  return why.empty() ? why : "the click beside " + Quoted(tree, item) + ": " + why;
}

// What a click that had no effect met, for the failure's message: where the
// pointer is, what lies under the button's middle, the button's own state,
// and which windows hold the mouse, the focus and the front.
std::string AfterTheClick(HWND dialog, HWND button) {
  using RealInput::Describe;
  POINT cursor{};
  GetCursorPos(&cursor);
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui);
  const LRESULT state = SendMessageW(button, BM_GETSTATE, 0, 0);
  return " (the pointer at " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) + "; under the button " +
         Describe(button) + ": " + Describe(WindowFromPoint(RealInput::CentreOf(button))) + "; the button's state " +
         std::to_string(state) + "; the mouse held by " + Describe(gui.hwndCapture) + "; the focus on " +
         Describe(gui.hwndFocus) + "; in front " + Describe(GetForegroundWindow()) + ")";
}

// The mouse messages that the dialog's thread takes from its queue while a
// click on one of its buttons is awaited, for a click that had no effect:
// whether its press and release came, to which window and where. The hook
// runs on the dialog's thread; more than one driver may watch at once.
class TMouseLog {
public:
  explicit TMouseLog(HWND dialog) : thread_(GetWindowThreadProcessId(dialog, nullptr)) {
    std::lock_guard<std::mutex> lock(Mutex());
    Logs().push_back(this);
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, Take, nullptr, thread_);
  }
  ~TMouseLog() {
    if (hook_) UnhookWindowsHookEx(hook_);
    std::lock_guard<std::mutex> lock(Mutex());
    Logs().erase(std::find(Logs().begin(), Logs().end(), this));
  }
  TMouseLog(const TMouseLog&) = delete;
  TMouseLog& operator=(const TMouseLog&) = delete;

  std::string Said() const {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!hook_) return "; no hook on the dialog's thread";
    std::string said = "; the dialog's thread took " + std::to_string(taken_) + " mouse message(s)";
    if (!seen_.empty()) said += ", the last:";
    for (const std::string& one : seen_) said += " " + one;
    return said;
  }

private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<TMouseLog*>& Logs() {
    static std::vector<TMouseLog*> logs;
    return logs;
  }

  static std::string Name(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE: return "move";
    case WM_LBUTTONDOWN: return "down";
    case WM_LBUTTONUP: return "up";
    case WM_LBUTTONDBLCLK: return "double";
    case WM_RBUTTONDOWN: return "right-down";
    case WM_RBUTTONUP: return "right-up";
    case WM_NCMOUSEMOVE: return "nc-move";
    case WM_NCLBUTTONDOWN: return "nc-down";
    case WM_NCLBUTTONUP: return "nc-up";
    case WM_NCLBUTTONDBLCLK: return "nc-double";
    default: {
      wchar_t hex[16];
      wsprintfW(hex, L"0x%x", message);
      return Utf8(hex);
    }
    }
  }

  static LRESULT CALLBACK Take(int code, WPARAM removed, LPARAM data) {
    const MSG& message = *reinterpret_cast<const MSG*>(data);
    const bool mouse = (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) ||
                       (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCMBUTTONDBLCLK);
    if (code == HC_ACTION && removed == PM_REMOVE && mouse) {
      const std::string one = Name(message.message) + "@" + std::to_string(message.pt.x) + "," +
                              std::to_string(message.pt.y) + "->" + ClassName(message.hwnd);
      std::lock_guard<std::mutex> lock(Mutex());
      for (TMouseLog* log : Logs()) {
        if (log->thread_ != GetCurrentThreadId()) continue;
        ++log->taken_;
        log->seen_.push_back(one);
        if (log->seen_.size() > 12) log->seen_.erase(log->seen_.begin());
      }
    }
    return CallNextHookEx(nullptr, code, removed, data);
  }

  const DWORD thread_;
  HHOOK hook_ = nullptr;
  int taken_ = 0;
  std::vector<std::string> seen_;
};

} // namespace

HWND FindFolderDialog() {
  HWND found = nullptr;
  EnumWindows(FindTreeDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

TFolderDialogDriver::TFolderDialogDriver(TAnswer answer, const std::string& folder)
    : confirm_(answer == TAnswer::Ok), folder_(folder), names_(NamesOnTheWay(folder)),
      thread_([this] { Drive(); }) {}

TFolderDialogDriver::~TFolderDialogDriver() {
  stop_ = true;
  // The driver asks this thread's windows about themselves until it ends.
  while (!finished_) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  thread_.join();
  const std::string why = Failure();
  if (!why.empty()) ADD_FAILURE() << "The person at the folder dialog: " << why;
}

std::string TFolderDialogDriver::Failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

void TFolderDialogDriver::Fail(const std::string& why) {
  std::lock_guard<std::mutex> lock(mutex_);
  failure_ = why;
}

std::string TFolderDialogDriver::Walk(HWND tree) {
  if (names_.empty()) return "the shell does not know the folder " + folder_;
  // From the tree's root, the folder on the way that it shows.
  HTREEITEM item = Next(tree, nullptr, TVGN_ROOT);
  size_t level = 0;
  while (level < names_.size() && names_[level] != Text(tree, item)) ++level;
  if (level == names_.size()) return "the tree's root " + Quoted(tree, item) + " is not on the way to " + folder_;
  if (std::string why = ClickInto(tree); !why.empty()) return why;
  for (;;) {
    if (level + 1 == names_.size()) return MoveCaret(tree, item);
    if (!Expanded(tree, item)) {
      // Opened with Right, the caret on it.
      std::string why = MoveCaret(tree, item);
      if (why.empty() && !HasChildren(tree, item)) why = Quoted(tree, item) + " shows no folders to open";
      if (why.empty()) why = PressIn(tree, VK_RIGHT, "Right", [&] { return Expanded(tree, item); });
      if (!why.empty()) return why + " (opening " + Quoted(tree, item) + ")";
    }
    const std::wstring& name = names_[++level];
    HTREEITEM child = Next(tree, item, TVGN_CHILD);
    while (child && Text(tree, child) != name) child = Next(tree, child, TVGN_NEXT);
    if (!child) {
      std::string way;
      for (const std::wstring& n : names_) way += " \"" + Utf8(n) + "\"";
      return "the tree shows no \"" + Utf8(name) + "\" in " + Quoted(tree, item) + " (the way:" + way + ")";
    }
    item = child;
  }
}

void TFolderDialogDriver::Drive() {
  HWND dialog = nullptr;
  while (!stop_ && !(dialog = FindFolderDialog())) Sleep(20);
  if (dialog) {
    const HWND tree = FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
    std::string why = confirm_ ? Walk(tree) : "";
    const char* button = confirm_ ? "OK" : "Cancel";
    answered_ = true;
    const HWND target = GetDlgItem(dialog, confirm_ ? IDOK : IDCANCEL);
    const TMouseLog mice(dialog);
    if (why.empty()) {
      why = RealInput::ClickOn(target);
      if (!why.empty()) why = std::string("the click on ") + button + ": " + why;
    }
    if (why.empty() && !RealInput::WaitFor(dialog, [&] { return !IsWindow(dialog); }))
      why = std::string("the dialog stayed open after the click on ") + button + AfterTheClick(dialog, target) + mice.Said();
    if (!why.empty()) {
      Fail(why);
      // Closed all the same, so that the program's call returns; the case
      // fails.
      if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  }
  finished_ = true;
}
