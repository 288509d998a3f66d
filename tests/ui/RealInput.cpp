#include "RealInput.h"

#include "Application.h"

#include <vector>

namespace RealInput {

namespace {

void Send(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool Extended(WORD key) {
  switch (key) {
  case VK_PRIOR:
  case VK_NEXT:
  case VK_END:
  case VK_HOME:
  case VK_LEFT:
  case VK_UP:
  case VK_RIGHT:
  case VK_DOWN:
  case VK_INSERT:
  case VK_DELETE:
    return true;
  default:
    return false;
  }
}

} // namespace

INPUT MouseInput(DWORD flags, POINT screen) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Absolute moves are in 0..65535 across the primary screen.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = MulDiv(screen.x, 65535, width - 1);
    input.mi.dy = MulDiv(screen.y, 65535, height - 1);
  }
  input.mi.dwFlags = flags;
  return input;
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (Extended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}


void MoveTo(POINT screen) { Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)}); }

POINT CentreOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

namespace {

std::string Describe(HWND window) {
  if (!window) return "no window";
  char className[64] = {}, text[64] = {};
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, text, sizeof text);
  char handle[32];
  wsprintfA(handle, "%p", static_cast<void*>(window));
  return std::string(className) + " \"" + text + "\" (" + handle + ")";
}

bool IsMenu(HWND window) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  return std::string(className) == "#32768";
}

bool OnThisThread(HWND window) { return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

} // namespace

std::string WhyNoClickOn(HWND target, POINT screen) {
  if (!IsWindow(target)) return "the target " + Describe(target) + " is no window";
  if (!IsWindowVisible(target)) return Describe(target) + " is hidden";
  if (!IsWindowEnabled(target)) return Describe(target) + " is disabled";
  const HWND root = GetAncestor(target, GA_ROOT);
  if (!IsMenu(root) && GetForegroundWindow() != root)
    return Describe(root) + " is not in front (" + Describe(GetForegroundWindow()) + " is)";
  const HWND under = WindowFromPoint(screen);
  if (under != target && !IsChild(target, under))
    return "the window under the point is " + Describe(under) + ", not " + Describe(target);
  return {};
}

std::string ClickOn(HWND target, POINT screen, int clicks) {
  std::string why;
  if (!WaitFor(target, [&] { return (why = WhyNoClickOn(target, screen)).empty(); })) return why;
  MoveTo(screen);
  POINT at{};
  if (!WaitFor(target, [&] { return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y; }))
    return "the pointer stayed at " + std::to_string(at.x) + "," + std::to_string(at.y);
  // Still the target once the pointer is there: nothing came over it meanwhile.
  why = WhyNoClickOn(target, screen);
  if (!why.empty()) return why;
  std::vector<INPUT> inputs;
  for (int i = 0; i < clicks; ++i) {
    inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN));
    inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
  }
  Send(inputs);
  return {};
}

std::string ClickOn(HWND target) { return ClickOn(target, CentreOf(target)); }

std::string WaitForKeys(HWND window) {
  const HWND root = GetAncestor(window, GA_ROOT);
  const bool control = root != window;
  std::string why;
  WaitFor(window, [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetForegroundWindow() != root)
      why = Describe(root) + " is not in front (" + Describe(GetForegroundWindow()) + " is)";
    else if (control && !(GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
                          info.hwndFocus == window))
      why = Describe(window) + " has no focus (" + Describe(info.hwndFocus) + " has)";
    else
      why.clear();
    return why.empty();
  });
  return why;
}

void Keys(const std::string& keys, std::initializer_list<WORD> held) {
  std::vector<INPUT> inputs;
  for (WORD modifier : held) inputs.push_back(KeyInput(modifier, false));
  for (char key : keys) {
    inputs.push_back(KeyInput(static_cast<unsigned char>(key), false));
    inputs.push_back(KeyInput(static_cast<unsigned char>(key), true));
  }
  for (auto it = held.end(); it != held.begin();) inputs.push_back(KeyInput(*--it, true));
  Send(inputs);
}

void Key(WORD key, std::initializer_list<WORD> held) { Keys(std::string(1, static_cast<char>(key)), held); }

bool WaitFor(HWND window, const std::function<bool()>& done) {
  if (OnThisThread(window)) return PumpUntil(done);
  for (int i = 0; i < 1000 && !done(); ++i) Sleep(20);
  return done();
}

bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 20000) return done();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // As the program's loop does: key preview, dialog keys, tabbing.
      Application().ProcessMessage(message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

namespace {

// What holds the mouse in target's thread, when that is another window:
// a button pressed a moment ago keeps it until its click's handler returns,
// and a modal dialog run from that handler opens under it.
std::string WhyCaptured(HWND target) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(target, nullptr), &info) || !info.hwndCapture ||
      info.hwndCapture == target)
    return {};
  return Describe(info.hwndCapture) + " holds the mouse";
}

} // namespace

std::string ClickOnWithPoint(HWND target, POINT screen, int clicks) {
  std::string why;
  const auto ready = [&] {
    why = WhyNoClickOn(target, screen);
    if (why.empty()) why = WhyCaptured(target);
    return why.empty();
  };
  if (!WaitFor(target, ready)) return why;
  // No GetCursorPos here: asked from a thread that is not the one in front,
  // Wine answers with where the display's pointer still is, and sets the
  // pointer back there.
  const DWORD at_point = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  std::vector<INPUT> inputs{MouseInput(at_point, screen)};
  for (int i = 0; i < clicks; ++i) {
    inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN | at_point, screen));
    inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP | at_point, screen));
  }
  Send(inputs);
  return {};
}

std::string ClickOnWithPoint(HWND target) { return ClickOnWithPoint(target, CentreOf(target)); }

} // namespace RealInput
