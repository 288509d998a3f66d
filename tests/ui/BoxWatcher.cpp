/*
 * Polls the top-level windows about every 20 ms on a background thread and skips the handles it
 * has already answered. A pass collects this process's visible boxes, reads their child controls,
 * runs the optional callback, records the result and then posts a click on the button. The results
 * and the answered handles share one mutex, so a test can read the results while the thread runs.
 */
#include "BoxWatcher.h"

namespace {

struct TFound {
  DWORD process;
  std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBoxes(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<TFound*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  // The folder picker is a dialog of that class too, but no message box:
  // it holds a tree of folders.
  if (process == found->process && IsWindowVisible(window) && std::string(className) == "#32770" &&
      !FindWindowExA(window, nullptr, "SysTreeView32", nullptr))
    found->boxes.push_back(window);
  return TRUE;
}

struct TBoxParts {
  std::string text;
  HICON icon = nullptr;
  HWND button = nullptr;
};

// Of several children the last non-empty static text wins, but the first visible button.
BOOL CALLBACK ReadChild(HWND child, LPARAM data) {
  auto* parts = reinterpret_cast<TBoxParts*>(data);
  char className[32] = {};
  GetClassNameA(child, className, sizeof className);
  const std::string kind = className;
  const LONG style = GetWindowLongA(child, GWL_STYLE);
  if (kind == "Static") {
    if ((style & SS_TYPEMASK) == SS_ICON) {
      parts->icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    } else {
      char text[1024] = {};
      GetWindowTextA(child, text, sizeof text);
      if (text[0]) parts->text = text;
    }
  } else if (kind == "Button" && !parts->button && IsWindowVisible(child)) {
    parts->button = child;
  }
  return TRUE;
}

TBoxIcon IconKind(HICON icon) {
  if (!icon) return TBoxIcon::None;
  const std::pair<LPCSTR, TBoxIcon> known[] = {{IDI_HAND, TBoxIcon::Error},
                                               {IDI_ASTERISK, TBoxIcon::Information},
                                               {IDI_EXCLAMATION, TBoxIcon::Warning},
                                               {IDI_QUESTION, TBoxIcon::Question}};
  // Loading a system icon yields a shared handle, so equal handles mean the same icon.
  for (const auto& [id, kind] : known)
    if (LoadIconA(nullptr, id) == icon) return kind;
  return TBoxIcon::Other;
}

} // namespace

// thread_ is declared last, so the flag, the mutex and the lists exist before Watch uses them.
TBoxWatcher::TBoxWatcher() : thread_([this] { Watch(); }) {}

TBoxWatcher::TBoxWatcher(TWhileUp whileUp) : whileUp_(std::move(whileUp)), thread_([this] { Watch(); }) {}

TBoxWatcher::~TBoxWatcher() {
  // Read only between passes, so the join also waits for a running callback and the boxes already
  // found.
  stop_ = true;
  thread_.join();
}

std::vector<TBoxSeen> TBoxWatcher::Seen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

void TBoxWatcher::Watch() {
  while (!stop_) {
    TFound found{GetCurrentProcessId(), {}};
    EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&found));
    for (HWND box : found.boxes) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        bool done = false;
        for (HWND h : answered_) done = done || h == box;
        if (done) continue;
      }
      TBoxParts parts;
      EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&parts));
      // Not marked as answered, so the next pass tries it again.
      if (!parts.button) continue; // not ready yet
      char caption[256] = {};
      GetWindowTextA(box, caption, sizeof caption);
      RECT bounds{};
      GetWindowRect(box, &bounds);
      const TBoxSeen seen{caption, parts.text, IconKind(parts.icon), GetWindow(box, GW_OWNER), bounds};
      // Called without the mutex held, so the callback may itself call Seen().
      if (whileUp_) whileUp_(seen);
      {
        // Recorded before the click is posted, so the entry is there once that click closes the
        // box.
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(seen);
        answered_.push_back(box);
      }
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(parts.button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(parts.button));
    }
    Sleep(20);
  }
}
