#pragma once
// One-line edit field, and the edit box with a caption label above it.

#include "Label.h"

// Letter case that the field turns typed letters to (ES_LOWERCASE,
// ES_UPPERCASE).
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A typed character, by reference: the handler may replace it, or set it to
// 0 to keep it out of the field. The field is a Unicode window, so this is a
// UTF-16 code unit (a character beyond the BMP comes as two).
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;

class TEdit : public TControl {
public:
  TEdit(TComponent* owner, TControl* parent, int left, int top, int width, int height,
        const std::string& text = std::string());

  TEditCharCase CharCase() const;
  void SetCharCase(TEditCharCase charCase);

  // Every character typed into the field (WM_CHAR), Enter (13) included.
  TKeyPressEvent OnKeyPress;

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

class TLabeledEdit : public TEdit {
public:
  // The label stands above the edit box, 3 pixels clear of it.
  TLabeledEdit(TComponent* owner, TControl* parent, int left, int top, int width, int height,
               const std::string& labelCaption, int labelWidth, int labelHeight,
               const std::string& text = std::string());

  TLabel* EditLabel() const { return label_; }

private:
  TLabel* label_;
};
