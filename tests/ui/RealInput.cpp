#include "RealInput.h"

#include "Application.h"
#include "TopDownBitmap.h"
#include "WideText.h"

#include <algorithm>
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
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (Extended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}


void MoveTo(POINT screen) { Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)}); }

POINT CentreOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string Describe(HWND window) {
  if (!window) return "no window";
  std::string text = WindowText(window);
  if (text.size() > 64) text = text.substr(0, 64) + "...";
  wchar_t handle[32];
  wsprintfW(handle, L"%p", static_cast<void*>(window));
  return ClassName(window) + " \"" + text + "\" (" + Utf8(handle) + ")";
}

namespace {

// A menu, a drop-down list, or the shell's taskbar with its tray: windows
// that take clicks without ever being the foreground window.
bool NeverInFront(HWND window) {
  const std::string kind = ClassName(window);
  return kind == "#32768" || kind == "ComboLBox" || kind == "Shell_TrayWnd";
}

bool OnThisThread(HWND window) { return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

} // namespace

std::string WhyNoClickOn(HWND target, POINT screen) {
  if (!IsWindow(target)) return "the target " + Describe(target) + " is no window";
  if (!IsWindowVisible(target)) return Describe(target) + " is hidden";
  if (!IsWindowEnabled(target)) return Describe(target) + " is disabled";
  const HWND root = GetAncestor(target, GA_ROOT);
  if (!NeverInFront(root) && GetForegroundWindow() != root)
    return Describe(root) + " is not in front (" + Describe(GetForegroundWindow()) + " is)";
  const HWND under = WindowFromPoint(screen);
  if (under != target && !IsChild(target, under))
    return "the window under the point is " + Describe(under) + ", not " + Describe(target);
  // A window that holds the mouse (a button whose click handler opened a
  // dialog holds it until the handler returns) takes the click instead.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(target, nullptr), &gui) && gui.hwndCapture &&
      gui.hwndCapture != target && !IsChild(target, gui.hwndCapture))
    return "the mouse is held by " + Describe(gui.hwndCapture);
  return {};
}

namespace {

// Clicks where aim() says, asked again on each try: a target that moves while
// the click waits (a dialog centred once more when its start is done) is
// followed, as a hand follows a button it sees move.
// clicks 0: the button only pressed, and held.
std::string ClickAt(HWND target, const std::function<POINT()>& aim, int clicks, DWORD down) {
  // The pointer is brought there first, as a hand brings it, and the target
  // is checked again once it is there: nothing has been pressed until then,
  // so a window that came over the target meanwhile only means waiting on.
  // Seen under Wine: shortly after a dialog first opens over a window that
  // was just shown, that window comes above its own dialog for a few
  // milliseconds, then the dialog is back above it. Where the system says
  // the pointer is goes unasked: under Wine's virtual desktop the answer can
  // be a place the pointer left a moment ago, which a late motion from X
  // brings back.
  std::string why;
  POINT screen{};
  const auto there = [&] {
    screen = aim();
    if (!(why = WhyNoClickOn(target, screen)).empty()) return false;
    MoveTo(screen);
    return (why = WhyNoClickOn(target, screen)).empty();
  };
  if (!WaitFor(target, there)) return why;
  // Each press and release carries its point: the pointer can be moved back
  // for a moment by Wine's virtual desktop, which passes on the X server's
  // pointer motions some time after they happened (seen: a release landing
  // where the last click was), and a button event without a point of its
  // own would then land there.
  const DWORD at_point = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  std::vector<INPUT> inputs;
  if (clicks == 0) inputs.push_back(MouseInput(at_point | down, screen));
  for (int i = 0; i < clicks; ++i) {
    inputs.push_back(MouseInput(at_point | down, screen));
    inputs.push_back(MouseInput(at_point | down << 1, screen)); // each button's "up" follows its "down"
  }
  Send(inputs);
  return {};
}

} // namespace

std::string ClickOn(HWND target, POINT screen, int clicks, DWORD down) {
  return ClickAt(target, [screen] { return screen; }, clicks, down);
}

std::string PressOn(HWND target, POINT screen, DWORD down) {
  return ClickAt(target, [screen] { return screen; }, 0, down);
}

void Release(POINT screen, DWORD down) {
  Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | down << 1, screen)});
}

std::string ClickOn(HWND target) {
  return ClickAt(target, [target] { return CentreOf(target); }, 1, MOUSEEVENTF_LEFTDOWN);
}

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
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

bool HoldAt(HWND window, POINT screen, const std::function<bool()>& done) {
  return WaitFor(window, [&] {
    POINT at{};
    if (!GetCursorPos(&at) || at.x != screen.x || at.y != screen.y) {
      MoveTo(screen);
      return false;
    }
    return done();
  });
}

bool PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > limitMs) return done();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // As the program's loop does: key preview, dialog keys, tabbing.
      Application().ProcessMessage(message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

void Type(const std::string& text) {
  if (text.empty()) return;
  std::vector<INPUT> inputs;
  for (const wchar_t c : Wide(text)) {
    for (const bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = static_cast<WORD>(c);
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  Send(inputs);
}


namespace {

constexpr int kTrayPlaces = 8;

// Where the tray's places are on the screen: its window, and the size of
// each place (the small icon size and a border of 2 pixels round it).
struct TTrayPlaces {
  HWND window = FindWindowW(L"Shell_TrayWnd", nullptr);
  RECT tray{};
  int width = 0, height = 0, top = 0;
  bool shown = false;

  TTrayPlaces() {
    width = GetSystemMetrics(SM_CXSMICON) + 4;
    height = GetSystemMetrics(SM_CYSMICON) + 4;
    shown = window && IsWindowVisible(window) && GetWindowRect(window, &tray) && tray.right - tray.left >= width * kTrayPlaces;
    top = tray.top + (tray.bottom - tray.top - height) / 2;
  }
  // The place's left edge, the first place the rightmost.
  int Left(int place) const { return tray.right - width * (place + 1); }
};

} // namespace

std::string TrayIconsShown() {
  const TTrayPlaces places;
  if (!places.shown) return {};
  // Whatever the tray has still to draw (an icon added or taken away), drawn
  // now: the call returns once it has been.
  UpdateWindow(places.window);
  // The places' picture, taken from the screen at once.
  const int width = places.width * kTrayPlaces, height = places.height;
  BITMAPINFO info = TopDownBitmapInfo(width, height);
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::string shown;
  if (memory && picture && bits) {
    const HGDIOBJ old = SelectObject(memory, picture);
    if (BitBlt(memory, 0, 0, width, height, screen, places.Left(kTrayPlaces - 1), places.top, SRCCOPY)) {
      GdiFlush();
      const auto* pixel = static_cast<const DWORD*>(bits);
      for (int place = 0; place < kTrayPlaces; ++place) {
        const int left = width - places.width * (place + 1);
        const DWORD corner = pixel[left];
        bool icon = false;
        for (int y = 2; y < height - 2 && !icon; ++y)
          for (int x = left + 2; x < left + places.width - 2 && !icon; ++x) icon = pixel[y * width + x] != corner;
        shown += icon ? '1' : '0';
      }
    }
    SelectObject(memory, old);
  }
  if (picture) DeleteObject(picture);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shown;
}

namespace {

size_t Icons(const std::string& shown) { return static_cast<size_t>(std::count(shown.begin(), shown.end(), '1')); }

} // namespace

size_t TrayIconCount() { return Icons(TrayIconsShown()); }

POINT TrayIconPoint(size_t before) {
  const std::string shown = TrayIconsShown();
  if (Icons(shown) <= before) return {-1, -1};
  const int newest = static_cast<int>(shown.find_last_of('1'));
  const TTrayPlaces places;
  return {places.Left(newest) + places.width / 2, places.top + places.height / 2};
}

} // namespace RealInput
