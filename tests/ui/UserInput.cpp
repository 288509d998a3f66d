/*
 * Sends keyboard and mouse input and, where asked to wait, runs the calling thread's message loop
 * until the matching releases have come through it. A message hook counts releases as they leave
 * the queue; a waiting call installs the hook, works out the count it expects, sends its input and
 * pumps until the counter gets there. Tab and combo box clicks go through ClickOn and so share
 * that wait. WaitUntil is the loop under all of it, and also checks visible results such as a
 * closed list.
 */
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
// One hook per thread, because each is installed for the calling thread's queue alone; the counter
// above is shared by all threads.
thread_local HHOOK hook = nullptr;

LRESULT CALLBACK CountReleases(int code, WPARAM wParam, LPARAM lParam) {
  // A message looked at without being removed passes through the hook too; counting only PM_REMOVE
  // keeps one release from counting twice.
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const UINT message = reinterpret_cast<MSG*>(lParam)->message;
    if (message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_LBUTTONUP || message == WM_NCLBUTTONUP)
      ++releases;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Watch() {
  if (!hook) hook = SetWindowsHookExW(WH_GETMESSAGE, CountReleases, nullptr, GetCurrentThreadId());
}

// The hook counts a release when it is fetched, before it is dispatched. The further
// ProcessMessages lets messages posted while handling it run as well.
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
  // Modifiers go up in reverse order: Ctrl+Shift+A is sent as Ctrl, Shift, A down, then A, Shift,
  // Ctrl up. That makes three releases, hence the target of one plus the number of modifiers.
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
  // A refused click may bring no release, so its reason is returned without waiting.
  if (why.empty()) WaitForReleases(target_releases);
  return why;
}

std::string ClickTab(HWND tabs, int index) {
  RECT r{};
  SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tabs, &centre);
  return ClickOn(tabs, centre);
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    Application().ProcessMessages();
    if (condition()) return true;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
    if (GetTickCount() - start > static_cast<DWORD>(milliseconds)) return false;
    // Sleeps until a message arrives, but at most 10 ms, so that a condition no message announces,
    // such as a file's contents, is still polled.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::string PickEntry(HWND combo, int index) {
  const HWND root = GetAncestor(combo, GA_ROOT);
  if (!WaitUntil([&] { return GetForegroundWindow() == root; }))
    return "the box's window never came to the front";
  const auto dropped = [&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(combo, &info)) return "no combo box";
  // The list of the last pick gone, and the mouse free again, before the
  // box's button is clicked: a click while the list still holds the mouse
  // only ends its closing.
  if (!WaitUntil([&] {
        // Thread 0 means the foreground thread, which is why the box's window must be in front
        // first.
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        return !dropped() && !IsWindowVisible(info.hwndList) && GetGUIThreadInfo(0, &gui) && !gui.hwndCapture;
      }))
    return "the list of the last pick never closed";
  RECT box;
  GetWindowRect(combo, &box);
  std::string why = ClickOn(combo, POINT{box.right - 6, (box.top + box.bottom) / 2});
  if (!why.empty()) return "the click on the box's button: " + why;
  if (!WaitUntil(dropped)) return "the click on the box's button opened no list";
  RECT entry;
  if (SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&entry)) == LB_ERR)
    return "the list has no entry " + std::to_string(index);
  // The entry's rectangle is in the list's client coordinates; mapping two points converts both
  // its corners to the screen.
  MapWindowPoints(info.hwndList, HWND_DESKTOP, reinterpret_cast<POINT*>(&entry), 2);
  why = ClickOn(info.hwndList, POINT{entry.left + 10, (entry.top + entry.bottom) / 2});
  if (!why.empty()) return "the click on entry " + std::to_string(index) + ": " + why;
  if (!WaitUntil([&] {
        return !dropped() && SendMessageW(combo, CB_GETCURSEL, 0, 0) == static_cast<LRESULT>(index);
      }))
    return "the click did not pick entry " + std::to_string(index);
  return {};
}


POINT FramePart(HWND window, LRESULT hit) {
  RECT r{};
  GetWindowRect(window, &r);
  const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  int first = -1, last = -1;
  // If the part answers from x = 900 to x = 945, the result is x = 922.
  for (int x = r.left; x < r.right; ++x) {
    if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != hit) continue;
    if (first < 0) first = x;
    last = x;
  }
  if (first < 0) return {-1, -1};
  return {(first + last) / 2, y};
}

void SendKeys(const std::vector<INPUT>& keys) {
  Watch();
  int ups = 0;
  for (const INPUT& key : keys) ups += (key.ki.dwFlags & KEYEVENTF_KEYUP) ? 1 : 0;
  const int target = releases + ups;
  std::vector<INPUT> inputs(keys);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // With key-downs alone there is no release to wait for, so the call returns at once.
  if (ups > 0) WaitForReleases(target);
}

} // namespace UserInput

