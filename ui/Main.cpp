// The program's start and end.

#include "Application.h"
#include "Program.h"
#include "SingleCopy.h"
#include "Strings.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // A copy from this folder runs already: it comes to the front instead.
  if (HandOverToRunningCopy(ExtractFilePath(Application().ExeName()))) return 0;
  if (!StartProgram()) return 0;
  // Shows the main window unless it starts in the tray, and runs until the
  // main window closes; the windows are destroyed on the way out.
  Application().Run();
  return 0;
}
