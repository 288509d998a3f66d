#pragma once
// The program's start, up to the message loop: the application's title and
// icon, the windows, and the start in the tray. WinMain runs it, then the
// loop; the window tests run it to start the program as a user does.

class TForm1;

// Returns the main form, or nullptr when the program cannot run from its
// folder (the user was told why).
TForm1* StartProgram();
