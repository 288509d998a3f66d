#pragma once
// Push button and check box.

#include "Control.h"

class TButton : public TControl {
public:
  TButton(TComponent* owner, TControl* parent, int left, int top, int width, int height,
          const std::string& caption);

  // Marks the button as its form's default (Enter) button: drawn with the
  // heavier frame.
  void SetDefault(bool isDefault);
  // Runs OnClick, as a click does.
  void Click() override;

  TNotifyEvent OnClick;

  // With the focus, the button takes Enter (a click at once) and Space (the
  // button's own: pressed on the key's press, clicked on its release).
  TDialogKeyAnswer DialogKey(WORD key, TShiftState shift) override;
  bool HandleCommand(WORD code) override; // BN_CLICKED
};

class TCheckBox : public TControl {
public:
  TCheckBox(TComponent* owner, TControl* parent, int left, int top, int width, int height,
            const std::string& caption);

  bool Checked() const;      // BM_GETCHECK
  void SetChecked(bool on);  // BM_SETCHECK

  TNotifyEvent OnClick;

  bool HandleCommand(WORD code) override; // BN_CLICKED
};
