#pragma once
// A top-level window: fixed single border or dialog frame, client size in
// pixels, centred on the desktop, key preview, a default and a cancel button,
// modal showing.

#include "Control.h"

class TButton;

enum TBorderStyle { bsSingle, bsDialog };

// The title bar's system menu (with its close button) and boxes. A dialog
// frame shows no minimise or maximise box whatever is asked.
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;

enum TShiftStateFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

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

  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& caption) { SetText(caption); }
  void SetIcon(HICON icon);
  void SetBorderIcons(TBorderIcons icons);

  void Show();
  void Hide();
  void Close();
  // Shows the form and runs a message loop until it closes or ModalResult
  // is set; the other windows of the program take no input meanwhile.
  int ShowModal();
  int ModalResult = mrNone;

  bool KeyPreview = false;
  TButton* DefaultButton = nullptr; // Enter
  TButton* CancelButton = nullptr;  // Esc

  TNotifyEvent OnDestroy; // fired by BeforeDestruction
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;
  TNotifyEvent OnShow;

  // Fires OnDestroy once; the application calls it before freeing the form.
  void BeforeDestruction();

  // The key handling of the message loop, before the focused control sees
  // the key: key preview, then Enter and Esc. True when the key is used up.
  bool PreviewKey(MSG& message);

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
  // Message methods of derived forms: return true when handled. The
  // window's default handling is DefaultHandler.
  virtual bool FormMessage(TMessage& /*message*/) { return false; }

private:
  bool destroyed_ = false;
  bool modal_ = false;
};
