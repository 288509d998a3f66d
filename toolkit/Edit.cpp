#include "Edit.h"

TEdit::TEdit(TComponent* owner, TControl* parent, int left, int top, int width, int height,
             const std::string& text)
    : TControl(owner, parent) {
  CreateHandle("EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, text, left, top, width,
               height);
}

namespace {
constexpr int kLabelSpacing = 3;
}

TLabeledEdit::TLabeledEdit(TComponent* owner, TControl* parent, int left, int top, int width, int height,
                           const std::string& labelCaption, int labelWidth, int labelHeight,
                           const std::string& text)
    : TEdit(owner, parent, left, top, width, height, text),
      label_(owner->Create<TLabel>(parent, left, top - labelHeight - kLabelSpacing, labelWidth, labelHeight,
                                   labelCaption)) {}
