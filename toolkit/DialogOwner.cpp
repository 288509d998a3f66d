#include "DialogOwner.h"

#include <cwchar>
#include <iterator>

namespace {
// The innermost scope of this thread; a box over a box has its own.
thread_local TCenterOnOwner* currentScope = nullptr;
// Posted to the thread when the dialog is activated; the dialog's loop takes
// it once the dialog has done its start.
const UINT kSettled = RegisterWindowMessageW(L"Orvanta.DialogSettled");

HWND applicationWindow = nullptr;
std::function<HWND()> mainWindow;
} // namespace

void SetDialogFallbacks(HWND application, std::function<HWND()> main) {
  applicationWindow = application;
  mainWindow = std::move(main);
}

HWND ApplicationWindow() { return applicationWindow; }

HWND DialogOwner() {
  HWND active = GetActiveWindow(); // of this thread only
  if (active && IsWindowVisible(active) && active != applicationWindow) return active;
  if (HWND main = mainWindow ? mainWindow() : nullptr; main && IsWindowVisible(main)) return main;
  return applicationWindow;
}

TCenterOnOwner::TCenterOnOwner(HWND owner) : owner_(owner), outer_(currentScope) {
  hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
  settledHook_ = SetWindowsHookExW(WH_GETMESSAGE, SettledHook, nullptr, GetCurrentThreadId());
  currentScope = this;
}

TCenterOnOwner::~TCenterOnOwner() {
  currentScope = outer_;
  if (hook_) UnhookWindowsHookEx(hook_);
  if (settledHook_) UnhookWindowsHookEx(settledHook_);
}

LRESULT CALLBACK TCenterOnOwner::Hook(int code, WPARAM wParam, LPARAM lParam) {
  TCenterOnOwner* scope = currentScope;
  if (code == HCBT_ACTIVATE && scope && !scope->done_) {
    auto dialog = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(dialog, className, static_cast<int>(std::size(className)));
    if (std::wcscmp(className, L"#32770") == 0 && GetWindow(dialog, GW_OWNER) == scope->owner_) {
      scope->done_ = true;
      scope->Center(dialog);
      PostThreadMessageW(GetCurrentThreadId(), kSettled, reinterpret_cast<WPARAM>(dialog), 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TCenterOnOwner::SettledHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  // Only removal counts: a PM_NOREMOVE peek would show the same message again and centre twice.
  if (code == HC_ACTION && wParam == PM_REMOVE && message->hwnd == nullptr && message->message == kSettled &&
      currentScope) {
    auto dialog = reinterpret_cast<HWND>(message->wParam);
    if (IsWindow(dialog)) currentScope->Center(dialog);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void TCenterOnOwner::Center(HWND dialog) const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT area = monitor.rcWork;
  RECT around = area;
  if (owner_ && IsWindowVisible(owner_) && !IsIconic(owner_)) GetWindowRect(owner_, &around);
  RECT r;
  GetWindowRect(dialog, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  int left = around.left + (around.right - around.left - width) / 2;
  int top = around.top + (around.bottom - around.top - height) / 2;
  // Wholly on the screen, the title bar first.
  if (left + width > area.right) left = area.right - width;
  if (top + height > area.bottom) top = area.bottom - height;
  if (left < area.left) left = area.left;
  if (top < area.top) top = area.top;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

struct TEnumState {
  HWND except;
  HWND boxOwner;
  std::vector<HWND>* windows;
};

BOOL CALLBACK CollectEnabled(HWND window, LPARAM data) {
  auto* state = reinterpret_cast<TEnumState*>(data);
  if (window != state->except && window != state->boxOwner && IsWindowVisible(window) && IsWindowEnabled(window))
    state->windows->push_back(window);
  return TRUE;
}

} // namespace

TTaskWindowsDisabled::TTaskWindowsDisabled(HWND boxOwner) : active_(GetActiveWindow()) {
  TEnumState state{applicationWindow, boxOwner, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&state));
  for (HWND window : disabled_) EnableWindow(window, FALSE);
}

TTaskWindowsDisabled::~TTaskWindowsDisabled() {
  for (HWND window : disabled_)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (active_ && IsWindow(active_)) SetActiveWindow(active_);
}
