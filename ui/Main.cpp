// The program's start and end.

#include "Application.h"
#include "Program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  StartProgram();
  // Shows the main window unless it starts in the tray, and runs until the
  // main window closes; the windows are destroyed on the way out.
  Application().Run();
  return 0;
}
