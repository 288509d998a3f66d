#pragma once
// Starting the game through the Windows shell.

#include <windows.h>

#include <string>

// Asks the shell to start gamePath with params (passed even when empty), in
// the game folder (gamePath up to its last backslash or colon), with the show
// command SW_RESTORE. owner is the application's window, so that anything the
// shell shows belongs to the program. Returns at once: the result is not
// looked at and nothing is reported, so a wrong or unset path does nothing.
void LaunchGame(HWND owner, const std::string& gamePath, const std::string& params);
