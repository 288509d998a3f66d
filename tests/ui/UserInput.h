#pragma once
// Real input, as a person gives it: key presses and mouse clicks made with
// SendInput. The system hands them to the foreground window's thread like
// the keyboard's and the mouse's own; the test thread then runs its message
// loop until they have been handled.

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace UserInput {

// Presses key with the modifiers held (VK_CONTROL, VK_SHIFT, VK_MENU), lets
// everything go, and waits until this thread's message loop has handled the
// key-ups. From another thread than the window's, pass wait = false.
void Press(WORD key, std::initializer_list<WORD> modifiers = {}, bool wait = true);

// One key down or up alone, without waiting: a modifier held through
// several presses.
void KeyDown(WORD key);
void KeyUp(WORD key);

// A left click on target at a point of the screen, once target can take it
// (RealInput::ClickOn); waits as Press does. Empty, or what stood in the way.
std::string ClickOn(HWND target, POINT screen);

// A left click in the middle of a tab of a tab control.
std::string ClickTab(HWND tabs, int index);

// Runs the program's message loop until condition holds; false when it did
// not within the limit.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 15000);

// ClickOn and ClickTab with RealInput::ClickOnWithPoint: each mouse event
// carries its point.
std::string ClickOnWithPoint(HWND target, POINT screen);
std::string ClickTabWithPoint(HWND tabs, int index);

} // namespace UserInput
