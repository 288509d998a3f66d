#pragma once
// Real input, as a person gives it: key presses and mouse clicks made with
// SendInput. The system hands them to the foreground window's thread like
// the keyboard's and the mouse's own; the test thread then runs its message
// loop until they have been handled.

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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

// An entry of a drop-down combo box picked as a person does: a click on the
// box's button opens the list, a click on the entry picks it; waits until
// the list has closed with the entry selected. Empty, or what went wrong.
std::string PickEntry(HWND combo, int index);


// The middle of the part of a window's frame that answers WM_NCHITTEST with
// hit (HTMINBUTTON: the title bar's minimise button), on the screen; the
// frame is searched along the middle of the title bar. {-1, -1} when no part
// there answers so.
POINT FramePart(HWND window, LRESULT hit);

// Sends key records (RealInput::KeyInput) as they stand: keys held across
// others, a key-down sent again while its key is held (as a held key
// repeats). Waits as Press does until this thread's loop has handled every
// key-up among them.
void SendKeys(const std::vector<INPUT>& keys);

} // namespace UserInput
