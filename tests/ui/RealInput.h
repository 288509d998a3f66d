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
// A window for a failure's message: its class, its text and its handle.
std::string Describe(HWND window);

// What keeps a click at a point of the screen from reaching target now;
// empty when nothing does. A menu, a drop-down list or the taskbar needs not
// be in front.
std::string WhyNoClickOn(HWND target, POINT screen);

// Waits (up to about 20 s) until target can take a click at the point, moves
// the pointer there, and presses and releases a button there clicks times
// (2: a double click); down is MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTDOWN or
// MOUSEEVENTF_MIDDLEDOWN. Returns an empty string, or what stood in the way;
// then nothing was clicked. Handles this thread's messages while it waits
// when target is this thread's window.
std::string ClickOn(HWND target, POINT screen, int clicks = 1, DWORD down = MOUSEEVENTF_LEFTDOWN);
// Half a click: waits as ClickOn does, then only presses the button (down
// as for ClickOn) at the point and holds it. Release lets it go there.
std::string PressOn(HWND target, POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN);
void Release(POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN);
// The same in the middle of target, where it is when the click goes: a
// target that moves while the click waits is followed.
std::string ClickOn(HWND target);

// Waits until window's top-level window is in front, and when window is a
// control, until it has the focus; empty, or what stood in the way.
std::string WaitForKeys(HWND window);

// Presses and releases key, with the given modifier keys held around it.
void Key(WORD key, std::initializer_list<WORD> held = {});
// Presses and releases each key in turn, the modifier keys held throughout.
void Keys(const std::string& keys, std::initializer_list<WORD> held = {});

// Handles the thread's messages as the program's loop does until done() holds or the limit (about
// 20 s unless said) passes; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 20000);

// Waits until done() holds or about 20 s pass, handling this thread's
// messages when it has windows of its own to serve (window's thread is this
// one), sleeping otherwise; returns done().
bool WaitFor(HWND window, const std::function<bool()>& done);

// Waits as WaitFor does until done() holds with the pointer at screen, and
// returns done(). Wine's virtual desktop passes on the X server's pointer
// motions some time after they happened, and can so put the pointer back
// where an earlier move took it, after a later one: the pointer found
// elsewhere is brought back to screen, as a hand would.
bool HoldAt(HWND window, POINT screen, const std::function<bool()>& done);

// Types text (UTF-8) character by character as KEYEVENTF_UNICODE presses,
// one for each UTF-16 unit, whatever key would make each one (':' and '\\'
// among them, Cyrillic and Chinese letters on any keyboard layout).
void Type(const std::string& text);


// The tray of Wine's taskbar (the window of class Shell_TrayWnd) draws its
// icons itself, each in a place of its own from its right end leftwards, in
// the order they came: the newest is the leftmost.
//
// Which places show an icon, as a person sees them, from the right end: one
// character a place, '1' for an icon and '0' for an empty place, for the 8
// rightmost places (an icon is drawn 2 pixels inside its place, whose corner
// so shows the tray's own colour); empty while the tray is not shown.
std::string TrayIconsShown();

// How many icons the tray shows.
size_t TrayIconCount();

// The middle of the newest icon on the screen, once the tray shows more than
// `before` icons (as many as it showed before the program put its own
// there); {-1, -1} until then. A person goes to the icon they saw come, not
// to one that was there already.
POINT TrayIconPoint(size_t before);

} // namespace RealInput
