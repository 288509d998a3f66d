/*
 * Turns the WM_TIMER messages of a private window into OnTimer calls. The window carries its
 * timer's pointer in its user data, from which WindowProc finds the object whose Tick to call. A
 * real change of interval or enabled state goes through UpdateTimer, which restarts the system
 * timer.
 */
#include "Timer.h"

#include <stdexcept>
#include <string>

namespace {

const wchar_t* TimerWindowClass(WNDPROC procedure) {
  // The static initialiser registers the class once, on the first call; later calls return the
  // same name and ignore their argument.
  static const wchar_t* const name = [procedure] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvantaTimer";
    RegisterClassExW(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

} // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // A message-only window: never shown, never enumerated, but it has a queue
  // slot on this thread like any other window.
  handle_ = CreateWindowExW(0, TimerWindowClass(WindowProc), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!handle_) throw std::runtime_error("Cannot create window: error " + std::to_string(GetLastError()));
  UpdateTimer();
}

TTimer::~TTimer() {
  *alive_ = false;
  if (handle_) {
    KillTimer(handle_, kTimerId);
    DestroyWindow(handle_);
  }
}

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Killing first leaves no timer running when disabled or at interval 0; with none set, the call
  // merely fails.
  KillTimer(handle_, kTimerId);
  if (enabled_ && interval_ > 0 && !SetTimer(handle_, kTimerId, interval_, nullptr))
    throw std::runtime_error("Not enough timers available: error " + std::to_string(GetLastError()));
}

void TTimer::Tick() {
  if (!enabled_ || interval_ == 0 || ticking_) return;
  // The local copy keeps the flag readable even if the handler deletes this object, and alive_
  // with it.
  const std::shared_ptr<bool> alive = alive_;
  ticking_ = true;
  FireEvent(OnTimer, this);
  if (*alive) ticking_ = false;
}

LRESULT CALLBACK TTimer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  } else if (message == WM_TIMER && wParam == kTimerId) {
    if (auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrW(window, GWLP_USERDATA))) timer->Tick();
    return 0;
  }
  // WM_NCCREATE must get here too: the default procedure's TRUE lets the creation go on.
  return DefWindowProcW(window, message, wParam, lParam);
}
