#include "Program.h"

#include "Application.h"
#include "Strings.h"
#include "Texts.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Utf.h"

#include "resource.h"

#include <cstring>
#include <string>

TForm1* StartProgram() {
  TApplication& application = Application();
  application.SetTitle(Texts::kTitle);
  application.SetIcon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP),
                                                    IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)));
  // The files the program keeps beside itself must have paths the system
  // takes; config.ini is the longer name. The system counts a path's length
  // in UTF-16 characters, not in the bytes of its UTF-8.
  const std::string folder = ExtractFilePath(application.ExeName());
  const int longestFolder = MAX_PATH - 1 - static_cast<int>(std::strlen(kSettingsFileName));
  if (static_cast<int>(Wide(folder).size()) > longestFolder) {
    std::string text(Texts::kProgramFolderTooLong);
    text.replace(text.find("%s"), 2, folder);
    text.replace(text.find("%d"), 2, std::to_string(longestFolder));
    application.MessageDialog(text, Texts::kErrorCaption, MB_OK | MB_ICONERROR);
    return nullptr;
  }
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
