#include "Button.h"

TButton::TButton(TComponent* owner, TControl* parent, int left, int top, int width, int height,
                 const std::string& caption)
    : TControl(owner, parent) {
  CreateHandle(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, caption, left, top, width, height);
}

void TButton::SetDefault(bool isDefault) {
  SendMessageW(Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() { FireEvent(OnClick, this); }

TDialogKeyAnswer TButton::DialogKey(WORD key, TShiftState shift) {
  // Hidden or disabled (the focus left behind on a page that was hidden),
  // it is clicked by no key: nothing may be clicked unseen.
  if (shift != 0 || !Focused() || !CanTakeFocus(Handle())) return dkNotMine;
  if (key == VK_RETURN) {
    Click();
    return dkUsed;
  }
  return key == VK_SPACE ? dkMine : dkNotMine;
}

bool TButton::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}

TCheckBox::TCheckBox(TComponent* owner, TControl* parent, int left, int top, int width, int height,
                     const std::string& caption)
    : TControl(owner, parent) {
  CreateHandle(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, caption, left, top, width, height);
}

bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool on) { SendMessageW(Handle(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

// BS_AUTOCHECKBOX has already toggled the box when BN_CLICKED arrives, so an OnClick handler reads
// the new state from Checked().
bool TCheckBox::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  FireEvent(OnClick, this);
  return true;
}
