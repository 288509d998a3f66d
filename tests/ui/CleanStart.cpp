// Every window test starts clean: no key or mouse button down, no mouse
// capture, no menu or drop-down list open, no window of this process left
// from an earlier case. A case that finds something left fails, naming what
// and the case that ran before it in this process, and it is cleared so that
// the cases after it start clean again. Linked into the window test
// programs; it registers itself.

#include "WideText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Describe(HWND window) { return ClassName(window) + " \"" + WindowText(window) + "\""; }

std::string KeyName(int key) {
  switch (key) {
  case VK_LBUTTON: return "the left mouse button";
  case VK_RBUTTON: return "the right mouse button";
  case VK_MBUTTON: return "the middle mouse button";
  default: break;
  }
  wchar_t name[64] = {};
  const LONG scan = static_cast<LONG>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16;
  const int length = scan ? GetKeyNameTextW(scan, name, 64) : 0;
  if (length > 0) return "the key " + Utf8(name, static_cast<size_t>(length));
  return "virtual key " + std::to_string(key);
}

// The keys and buttons down; the left and right variants of the modifiers
// are named by their common key alone.
std::vector<int> KeysDown() {
  // Wine answers GetAsyncKeyState from a copy of the key states that it
  // takes again only after 50 ms: a key pressed by the case just ended
  // would not show yet.
  Sleep(60);
  std::vector<int> down;
  for (int key = 1; key < 255; ++key) {
    if (key >= VK_LSHIFT && key <= VK_RMENU) continue;
    if (GetAsyncKeyState(key) & 0x8000) down.push_back(key);
  }
  return down;
}

struct TLeft {
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectLeft(HWND window, LPARAM data) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  const std::string kind = ClassName(window);
  // Our forms (hidden ones too), and anything of ours on the screen but the
  // toolkit's application window, which lives as long as the process.
  if (kind == "OrvantaControl" || (IsWindowVisible(window) && kind != "OrvantaApplication"))
    reinterpret_cast<TLeft*>(data)->windows.push_back(window);
  return TRUE;
}

bool VisibleOfClass(const wchar_t* kind) {
  for (HWND w = FindWindowExW(nullptr, nullptr, kind, nullptr); w; w = FindWindowExW(nullptr, w, kind, nullptr))
    if (IsWindowVisible(w)) return true;
  return false;
}

// What an earlier case left, cleared as it is found.
std::vector<std::string> FindAndClearLeftovers() {
  std::vector<std::string> left;
  std::vector<INPUT> releases;
  for (int key : KeysDown()) {
    left.push_back(KeyName(key) + " held down");
    INPUT input{};
    input.type = key <= VK_XBUTTON2 && key != VK_CANCEL ? INPUT_MOUSE : INPUT_KEYBOARD;
    if (input.type == INPUT_MOUSE)
      input.mi.dwFlags = key == VK_LBUTTON ? MOUSEEVENTF_LEFTUP : key == VK_RBUTTON ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_MIDDLEUP;
    else {
      input.ki.wVk = static_cast<WORD>(key);
      input.ki.dwFlags = KEYEVENTF_KEYUP;
    }
    releases.push_back(input);
  }
  if (!releases.empty()) SendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));

  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(0, &gui)) {
    if (gui.hwndCapture) left.push_back("the mouse captured by " + Describe(gui.hwndCapture));
    if (gui.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) left.push_back("a menu in use");
    if (gui.flags & GUI_INMOVESIZE) left.push_back("a window being moved or sized");
  }
  if (VisibleOfClass(L"#32768")) left.push_back("a menu open");
  if (VisibleOfClass(L"ComboLBox")) left.push_back("a drop-down list open");
  ReleaseCapture();
  EndMenu();

  TLeft found;
  EnumWindows(CollectLeft, reinterpret_cast<LPARAM>(&found));
  for (HWND window : found.windows) {
    left.push_back("the window " + Describe(window));
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
      DestroyWindow(window);
    else
      PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return left;
}

class TCleanStart : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    const std::vector<std::string> left = FindAndClearLeftovers();
    if (left.empty()) return;
    std::string text = "The case did not start clean (" +
                       (previous_.empty() ? std::string("first case of this process") : "after " + previous_) + "):";
    for (const std::string& what : left) text += "\n  " + what;
    ADD_FAILURE() << text;
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    previous_ = std::string(info.test_suite_name()) + "." + info.name();
  }
  std::string previous_;
};

[[maybe_unused]] const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TCleanStart);
  return true;
}();

} // namespace
