#pragma once
// Finding the program's dialogs and message boxes from a thread of the
// test's own, while the test's thread sits in the modal loop that shows them.

#include "WideText.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Waits (from a thread other than the windows') for a condition, up to 20 s.
inline bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000 && !done(); ++i) Sleep(20);
  return done();
}

inline BOOL CALLBACK CollectVisibleBox(HWND window, LPARAM data) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && ClassName(window) == "#32770")
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

inline RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Whether one window's frame has its middle on the other's, give or take a
// pixel of rounding.
inline bool CentredOn(const RECT& inner, const RECT& outer) {
  return std::abs((inner.left + inner.right) - (outer.left + outer.right)) <= 1 &&
         std::abs((inner.top + inner.bottom) - (outer.top + outer.bottom)) <= 1;
}

// Whether a dialog of the program has taken its place: in front, centred
// over its owner. It is centred once more when its start is done, after it
// was first shown (and after it may have sized itself), which a busy
// machine makes late.
inline bool DialogSettled(HWND dialog) {
  return GetForegroundWindow() == dialog && CentredOn(WindowRect(dialog), WindowRect(GetWindow(dialog, GW_OWNER)));
}

// The visible dialog windows (class #32770: message boxes, the system's
// dialogs) of this process.
inline std::vector<HWND> VisibleBoxes() {
  std::vector<HWND> boxes;
  EnumWindows(CollectVisibleBox, reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

// The program's next shown dialog window, found on a thread of its own
// within the limit (15 s unless said) and handed to the action once it has
// settled (or has not, in 20 s more: the action then finds what is wrong).
// Leaving the scope stops the search.
class TDialogDriver {
public:
  explicit TDialogDriver(std::function<void(HWND)> action, int limitMs = 15000)
      : thread_([this, action, limitMs] {
          for (int i = 0; i < limitMs / 20 && !stop_; ++i) {
            HWND dialog = FindWindowW(L"#32770", nullptr);
            DWORD process = 0;
            GetWindowThreadProcessId(dialog, &process);
            if (dialog && process == GetCurrentProcessId() && IsWindowVisible(dialog)) {
              WaitFor([dialog] { return DialogSettled(dialog); });
              action(dialog);
              return;
            }
            Sleep(20);
          }
        }) {}
  ~TDialogDriver() {
    stop_ = true;
    thread_.join();
  }
  TDialogDriver(const TDialogDriver&) = delete;
  TDialogDriver& operator=(const TDialogDriver&) = delete;

private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
