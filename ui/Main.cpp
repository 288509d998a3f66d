// The program's start and end.

#include "Application.h"
#include "Texts.h"
#include "Unit1.h"

#include "resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  TApplication& application = Application();
  application.SetTitle(Texts::kTitle);
  application.SetIcon(static_cast<HICON>(
      LoadImageA(instance, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
  application.CreateForm<TForm1>();
  // The terminal window and the start in the tray take their places here.
  application.Run();
  return 0;
}
