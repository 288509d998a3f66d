#pragma once
// A top-level window: fixed single border or dialog frame, client size in
// pixels, centred on the desktop, key preview, a default and a cancel button,
// modal showing.

#include "Control.h"

class TForm;

// What the forms need of the program that runs them, the application: the
// main form, the message loop's handling of a message, and the program's
// end. The application gives itself once, when it is made
// (TForm::SetRunner), before any form exists.
class TFormRunner {
public:
  virtual TForm* MainForm() const = 0;
  virtual bool Terminated() const = 0;
  virtual void Terminate() = 0;
  virtual void EndSession() = 0;
  virtual void ProcessMessage(MSG& message) = 0;

protected:
  ~TFormRunner() = default;
};

enum TBorderStyle { bsSingle, bsDialog };

// Where the form appears: centred on the desktop when created and then where
// the user leaves it (poDesigned), or centred again each time it is shown
// (poDesktopCenter).
enum TPosition { poDesigned, poDesktopCenter };

// The title bar's system menu (with its close button) and boxes. A dialog
// frame shows no minimise or maximise box whatever is asked.
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject* Sender)>;

// A window message as a form's message methods receive it.
struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TForm : public TControl {
public:
  TForm(TComponent* owner, const std::string& caption, int clientWidth, int clientHeight,
        TBorderStyle borderStyle = bsSingle);
  ~TForm() override;

  static TForm* FromWindow(HWND window);
  static void SetRunner(TFormRunner* runner) { runner_ = runner; }

  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& caption) { SetText(caption); }
  void SetIcon(HICON icon);
  // The big and the small icon from an icon resource, each at the size the
  // system uses for it (SM_CXICON, SM_CXSMICON). The form keeps them.
  void SetIconFromResource(HINSTANCE instance, LPCWSTR name);
  void SetBorderIcons(TBorderIcons icons);

  void Show();
  void Hide();
  void Close();
  // Shows the form and runs a message loop until it closes or ModalResult
  // is set; the other windows of the program take no input meanwhile. When
  // it ends they are enabled again, and the window that was active takes the
  // activation back, before this form hides.
  int ShowModal();
  int ModalResult = mrNone;
  TPosition Position = poDesigned;

  bool KeyPreview = false;
  // Clicked by Enter and Esc that no control takes for itself.
  TControl* DefaultButton = nullptr; // Enter
  TControl* CancelButton = nullptr;  // Esc

  TNotifyEvent OnDestroy; // fired by BeforeDestruction
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;
  TNotifyEvent OnShow;

  // Fires OnDestroy once; the application calls it before freeing the form.
  void BeforeDestruction();

  // The key handling of the message loop, before the focused control sees
  // the key: key preview, then the focused control and its parents (see
  // TDialogKeyAnswer), then Enter and Esc. True when the key is used up.
  bool PreviewKey(MSG& message);

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // The focus, as in a dialog: the control that last had it is remembered,
  // and gets it back when the form is activated again (after a message box,
  // another program, a restore from the tray...).
  void FocusEntered(HWND window) override;
  // Gives the focus to the remembered control, or to the first tab stop
  // when that can no longer take it.
  void RestoreFocus();

protected:
  // Message methods of derived forms: return true when handled. The
  // window's default handling is DefaultHandler.
  virtual bool FormMessage(TMessage& /*message*/) { return false; }
  // After the window and its controls are laid out for a new DPI
  // (WM_DPICHANGED): what the form draws at a size of its own (icons).
  virtual void DpiChanged() {}

private:
  void CenterOnDesktop();
  // Asks the control with the focus, then its parents up to the form,
  // whether the key is theirs; the first answer that is not dkNotMine.
  TDialogKeyAnswer AskControls(HWND focus, WORD key, TShiftState shift) const;
  // The window that keeps a disabled form disabled: the modal form, box or
  // dialog that the user has to answer first.
  void BringModalToFront();

  bool destroyed_ = false;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  bool modal_ = false;
  HWND lastFocus_ = nullptr;

  static inline TFormRunner* runner_ = nullptr;
};
