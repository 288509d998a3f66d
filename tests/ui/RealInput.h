#pragma once
// Real input for the window tests: mouse moves, clicks and key presses go
// through SendInput into the system's input queue, as a person's do, and
// reach whichever window is under the pointer or has the focus.
//
// A person clicks what they see: the clicks here go to a target only once it
// can take them (shown, enabled, its window in front, and the window under
// the point is the target), and say what stood in the way when it never
// could. Waiting for the click's effect is the caller's part.

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace RealInput {

// One input record: a key going down or up (with the extended-key flag the
// navigation keys need), or a mouse action at a point of the screen.
INPUT KeyInput(WORD key, bool up);
INPUT MouseInput(DWORD flags, POINT screen = {});

// Moves the pointer to a point of the screen.
void MoveTo(POINT screen);
// The middle of a window, on the screen.
POINT CentreOf(HWND window);

// What keeps a click at a point of the screen from reaching target now;
// empty when nothing does. A menu's window needs not be in front.
std::string WhyNoClickOn(HWND target, POINT screen);

// Waits (up to about 20 s) until target can take a click at the point, moves
// the pointer there, and once the system has it there presses and releases
// the left button clicks times (2: a double click). Returns an empty string,
// or what stood in the way; then nothing was clicked. Handles this thread's
// messages while it waits when target is this thread's window.
std::string ClickOn(HWND target, POINT screen, int clicks = 1);
// The same in the middle of target.
std::string ClickOn(HWND target);

// Waits until window's top-level window is in front, and when window is a
// control, until it has the focus; empty, or what stood in the way.
std::string WaitForKeys(HWND window);

// Presses and releases key, with the given modifier keys held around it.
void Key(WORD key, std::initializer_list<WORD> held = {});
// Presses and releases each key in turn, the modifier keys held throughout.
void Keys(const std::string& keys, std::initializer_list<WORD> held = {});

// Handles the thread's messages as the program's loop does until done() holds or about 20 s pass;
// returns done().
bool PumpUntil(const std::function<bool()>& done);

// Waits until done() holds or about 20 s pass, handling this thread's
// messages when it has windows of its own to serve (window's thread is this
// one), sleeping otherwise; returns done().
bool WaitFor(HWND window, const std::function<bool()>& done);

// ClickOn whose pointer move and button events each carry the point, with
// no GetCursorPos between them. Under Wine's virtual desktop, GetCursorPos
// answers with the display's pointer once the last move is 100 ms old, and
// that pointer may still be at an earlier place; button events without a
// point were seen to land there (a click on OK went to the tree, one on
// Cancel to OK). It also waits until no other window holds the mouse in the
// target's thread. From any thread: the target's own loop runs while waiting.
std::string ClickOnWithPoint(HWND target, POINT screen, int clicks = 1);
std::string ClickOnWithPoint(HWND target);

} // namespace RealInput
