#pragma once
// One-line edit field, and the edit box with a caption label above it.

#include "Label.h"

class TEdit : public TControl {
public:
  TEdit(TComponent* owner, TControl* parent, int left, int top, int width, int height,
        const std::string& text = std::string());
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
