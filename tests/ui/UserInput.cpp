#include "UserInput.h"

#include "Application.h"
#include "RealInput.h"

#include <commctrl.h>

#include <atomic>
#include <vector>

namespace UserInput {

namespace {

// Counts the key-ups and button-ups that this thread's loops take from the
// queue: the sign that a press has arrived and been handled.
std::atomic<int> releases{0};
thread_local HHOOK hook = nullptr;

LRESULT CALLBACK CountReleases(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const UINT message = reinterpret_cast<MSG*>(lParam)->message;
    if (message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_LBUTTONUP || message == WM_NCLBUTTONUP)
      ++releases;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Watch() {
  if (!hook) hook = SetWindowsHookExA(WH_GETMESSAGE, CountReleases, nullptr, GetCurrentThreadId());
}

void WaitForReleases(int target) {
  WaitUntil([&] { return releases >= target; });
  Application().ProcessMessages();
}

} // namespace

void Press(WORD key, std::initializer_list<WORD> modifiers, bool wait) {
  if (wait) Watch();
  std::vector<INPUT> inputs;
  for (WORD m : modifiers) inputs.push_back(RealInput::KeyInput(m, false));
  inputs.push_back(RealInput::KeyInput(key, false));
  inputs.push_back(RealInput::KeyInput(key, true));
  for (auto m = modifiers.end(); m != modifiers.begin();) inputs.push_back(RealInput::KeyInput(*--m, true));
  const int target = releases + 1 + static_cast<int>(modifiers.size());
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (wait) WaitForReleases(target);
}

void KeyDown(WORD key) {
  INPUT input = RealInput::KeyInput(key, false);
  SendInput(1, &input, sizeof(INPUT));
}

void KeyUp(WORD key) {
  INPUT input = RealInput::KeyInput(key, true);
  SendInput(1, &input, sizeof(INPUT));
}

std::string ClickOn(HWND target, POINT screen) {
  Watch();
  const int target_releases = releases + 1;
  const std::string why = RealInput::ClickOn(target, screen);
  if (why.empty()) WaitForReleases(target_releases);
  return why;
}

std::string ClickTab(HWND tabs, int index) {
  RECT r{};
  SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tabs, &centre);
  return ClickOn(tabs, centre);
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    Application().ProcessMessages();
    if (condition()) return true;
    if (GetTickCount() - start > static_cast<DWORD>(milliseconds)) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::string ClickOnWithPoint(HWND target, POINT screen) {
  Watch();
  const int target_releases = releases + 1;
  const std::string why = RealInput::ClickOnWithPoint(target, screen);
  if (why.empty()) WaitForReleases(target_releases);
  return why;
}

std::string ClickTabWithPoint(HWND tabs, int index) {
  RECT r{};
  SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tabs, &centre);
  return ClickOnWithPoint(tabs, centre);
}

} // namespace UserInput
