/*
 * A polling thread drives everything here: each pass of Watch lists the visible dialogs of the
 * process, then reads each one's child windows. A box not yet answered is shown to the callback,
 * recorded and sent a button click. The mutex guards the two lists, which Seen copies from for
 * other threads.
 */
#include "BoxWatcher.h"

#include "WideText.h"

namespace {

struct TFound {
  DWORD process;
  std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBoxes(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<TFound*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The folder picker is a dialog of that class too, but no message box:
  // it holds a tree of folders.
  if (process == found->process && IsWindowVisible(window) && ClassName(window) == "#32770" &&
      !FindWindowExW(window, nullptr, L"SysTreeView32", nullptr))
    found->boxes.push_back(window);
  return TRUE;
}

struct TBoxParts {
  std::string text;
  HICON icon = nullptr;
  HWND button = nullptr;
};

BOOL CALLBACK ReadChild(HWND child, LPARAM data) {
  auto* parts = reinterpret_cast<TBoxParts*>(data);
  const std::string kind = ClassName(child);
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (kind == "Static") {
    if ((style & SS_TYPEMASK) == SS_ICON) {
      parts->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    } else {
      // A later static with text replaces an earlier one, and an empty one changes nothing.
      const std::string text = WindowText(child);
      if (!text.empty()) parts->text = text;
    }
  } else if (kind == "Button" && !parts->button && IsWindowVisible(child)) {
    parts->button = child;
  }
  return TRUE;
}

TBoxIcon IconKind(HICON icon) {
  if (!icon) return TBoxIcon::None;
  // The system's icons are named by numbers, which the A and W functions take alike.
  const std::pair<LPCSTR, TBoxIcon> known[] = {{IDI_HAND, TBoxIcon::Error},
                                               {IDI_ASTERISK, TBoxIcon::Information},
                                               {IDI_EXCLAMATION, TBoxIcon::Warning},
                                               {IDI_QUESTION, TBoxIcon::Question}};
  // Comparing handles works because LoadIconW returns the same shared handle for a system icon
  // each time.
  for (const auto& [id, kind] : known)
    if (LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(id)) == icon) return kind;
  return TBoxIcon::Other;
}

} // namespace

// The thread starts here, so thread_ is declared last: the members that Watch uses exist before it
// runs.
TBoxWatcher::TBoxWatcher() : thread_([this] { Watch(); }) {}

TBoxWatcher::TBoxWatcher(TWhileUp whileUp) : whileUp_(std::move(whileUp)), thread_([this] { Watch(); }) {}

TBoxWatcher::~TBoxWatcher() {
  // Watch tests the flag once per pass, so the join waits for the current pass, callback included.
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
        // The click is only posted, so an answered box may still be up on the next pass and must
        // not be recorded twice.
        for (HWND h : answered_) done = done || h == box;
        if (done) continue;
      }
      TBoxParts parts;
      EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&parts));
      // Not entered in answered_, so the next pass tries it again.
      if (!parts.button) continue; // not ready yet
      RECT bounds{};
      GetWindowRect(box, &bounds);
      const TBoxSeen seen{WindowText(box), parts.text, IconKind(parts.icon), GetWindow(box, GW_OWNER), bounds};
      // Called without the lock, so the callback may call Seen, which does not hold this box yet.
      if (whileUp_) whileUp_(seen);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the click is posted, so whoever waits for the box to close finds it in
        // Seen.
        seen_.push_back(seen);
        answered_.push_back(box);
      }
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(parts.button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(parts.button));
    }
    Sleep(20);
  }
}
