#pragma once
// Real input for the window tests: mouse moves, clicks and key presses go
// through SendInput into the system's input queue, as a person's do, and
// reach whichever window is under the pointer or has the focus.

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
// A left click (or two, close enough together to make a double click).
void Click(POINT screen);
void DoubleClick(POINT screen);
// Presses and releases key, with the given modifier keys held around it.
void Key(WORD key, std::initializer_list<WORD> held = {});
// Presses and releases each key in turn, the modifier keys held throughout.
void Keys(const std::string& keys, std::initializer_list<WORD> held = {});

// Handles the thread's messages as the program's loop does until done() holds or about 20 s pass;
// returns done().
bool PumpUntil(const std::function<bool()>& done);

} // namespace RealInput
