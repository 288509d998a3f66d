#include "Program.h"

#include "Application.h"
#include "Texts.h"
#include "Unit1.h"
#include "Unit2.h"

#include "resource.h"

TForm1* StartProgram() {
  TApplication& application = Application();
  application.SetTitle(Texts::kTitle);
  application.SetIcon(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP),
                                                    IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)));
  TForm1* form1 = application.CreateForm<TForm1>();
  // The terminal window, hidden until its key sequence opens it.
  Form2 = application.CreateForm<TForm2>();

  // Start in the tray: no window, no taskbar button, only the icon.
  if (form1->CheckBox2->Checked()) {
    form1->HideMainForm();
    form1->CreateTrayIcon();
  }
  return form1;
}
