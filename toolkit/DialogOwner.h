#pragma once
// Where the program's message boxes and the system's dialogs appear: owned
// by the window the user is working in, so they stay in front of it, and
// centred on it; and the program's other windows taking no input meanwhile.

#include <windows.h>

#include <functional>
#include <vector>

// The windows a box falls back on, given once by the application when it is
// made: its own hidden window, which owns the boxes no shown window can, and
// its main form's window (nullptr while there is none).
void SetDialogFallbacks(HWND applicationWindow, std::function<HWND()> mainWindow);
// The application's hidden window, as given.
HWND ApplicationWindow();

// The active window of the program (the main form, the terminal, or a box
// over them); else the main form while it is shown; else the application's
// hidden window.
HWND DialogOwner();

// While it lives, the first dialog window (class #32770) of this thread that
// belongs to owner is centred on owner when it is activated, kept inside the
// work area of owner's monitor. With owner hidden or minimised the dialog is
// centred on that work area. It is centred again once the dialog has
// settled (the system's dialogs change their size after they appear).
class TCenterOnOwner {
public:
  explicit TCenterOnOwner(HWND owner);
  ~TCenterOnOwner();
  TCenterOnOwner(const TCenterOnOwner&) = delete;
  TCenterOnOwner& operator=(const TCenterOnOwner&) = delete;

private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SettledHook(int code, WPARAM wParam, LPARAM lParam);
  void Center(HWND dialog) const;

  HWND owner_;
  HHOOK hook_ = nullptr;
  HHOOK settledHook_ = nullptr;
  bool done_ = false;
  TCenterOnOwner* outer_;
};

// Disables the program's enabled top-level windows while a modal box or
// dialog of the system is up, and enables them again afterwards. The box's
// owner is left to the box, which enables it again before it goes, so that
// the owner (not another program) takes the activation back.
class TTaskWindowsDisabled {
public:
  explicit TTaskWindowsDisabled(HWND boxOwner = nullptr);
  ~TTaskWindowsDisabled();
  TTaskWindowsDisabled(const TTaskWindowsDisabled&) = delete;
  TTaskWindowsDisabled& operator=(const TTaskWindowsDisabled&) = delete;

private:
  HWND active_;
  std::vector<HWND> disabled_;
};
