#pragma once
// One running copy of the program per program folder: two copies would
// overwrite each other's settings file. A second start from the same folder
// brings the running copy to the front and ends; a copy kept in another
// folder runs on its own.
//
// The running copy's main window carries a window property named after its
// folder; a start finds it there. A named mutex of the same name covers two
// starts at the same moment.

#include <windows.h>

#include <string>

// The name both the property and the mutex carry, from the program folder
// (compared without regard to case, as Windows compares paths).
std::string RunningCopyName(const std::string& programFolder);

// The message that asks the running copy to come to the front.
UINT ShowRunningCopyMessage();

// Marks (and unmarks) window as the main window of the folder's running copy;
// the mark also lets the hand-over message in from other integrity levels.
void MarkRunningCopy(HWND window, const std::string& programFolder);
void UnmarkRunningCopy(HWND window, const std::string& programFolder);

// The main window of the folder's running copy, or nullptr.
HWND FindRunningCopy(const std::string& programFolder);

// At start: when a copy from this folder runs already, asks it to come to
// the front and returns true; this start then ends. Otherwise returns false,
// and this process is the folder's copy until it ends.
bool HandOverToRunningCopy(const std::string& programFolder);
