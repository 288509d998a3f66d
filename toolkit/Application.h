#pragma once
// The application object: title, icon, the executable's path, the forms and
// the main form, the show-main-form-at-start flag, application-owned message
// boxes, the message loop and the default error report.
//
// Its window is a hidden top-level window that owns the program's message
// boxes and dialogs; its text is the title.

#include "Component.h"
#include "Form.h"

#include <windows.h>

// It gives the layers below what they need of it when it is made: itself to
// the forms (TFormRunner), its error report (ErrorReport.h), and the windows
// boxes fall back on (DialogOwner.h).
class TApplication : public TComponent, public TFormRunner {
public:
  TApplication();
  ~TApplication() override;

  HWND Handle() const { return handle_; }

  std::string Title() const;
  void SetTitle(const std::string& title);

  HICON Icon() const { return icon_; }
  void SetIcon(HICON icon) { icon_ = icon; }

  // The executable's full path. Tests may point it at another folder.
  std::string ExeName() const;
  void SetExeName(const std::string& exeName) { exeName_ = exeName; }

  // The first form created is the main form; closing it ends the program.
  template <typename T, typename... Args> T* CreateForm(Args&&... args) {
    T* form = Create<T>(std::forward<Args>(args)...);
    AddForm(form);
    return form;
  }
  TForm* MainForm() const override { return mainForm_; }
  // Off while the main form is to stay hidden at Run (in the tray); on again
  // once the forms are destroyed.
  bool ShowMainForm = true;

  // Shows the main form (unless ShowMainForm is off) and runs the message
  // loop until the main form closes; then destroys the forms.
  void Run();
  void Terminate() override;
  // The session ends (log-off, shut-down): the program ends as if its main
  // form closed, and the forms' OnDestroy run at once, the main form's last,
  // as nothing may run after this returns. Their windows go later, if at all.
  void EndSession() override;
  bool Terminated() const override { return terminated_; }
  // Handles the messages waiting in the queue, then returns.
  void ProcessMessages();
  // Handles one message as the loop does: key preview, dialog keys, tabbing.
  void ProcessMessage(MSG& message) override;

  // A message box owned by the window the user is working in (see
  // DialogOwner) and centred on it; the program's other windows take no input
  // while it is up.
  int MessageDialog(const std::string& text, const std::string& caption, UINT flags);
  // A plain message: the text, the title as caption, no icon, one OK button.
  void ShowMessage(const std::string& text);

  // The default error report, the program's from the application's start
  // (SetErrorReport): the text, with a full stop added when its last
  // character sorts after '.', captioned with the title, error icon, OK.
  // While one report is showing, further errors show none.
  void HandleException(const std::string& message);

  // Destroys every form, each after its OnDestroy, the main form last.
  void DestroyForms();

private:
  void AddForm(TForm* form);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;
  HICON icon_ = nullptr;
  std::string exeName_;
  TForm* mainForm_ = nullptr;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
  bool reporting_ = false; // an error report is showing
};

// The program's one application object.
TApplication& Application();

