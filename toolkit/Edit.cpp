#include "Edit.h"

#include "ErrorReport.h"

#include <commctrl.h>

TEdit::TEdit(TComponent* owner, TControl* parent, int left, int top, int width, int height,
             const std::string& text)
    : TControl(owner, parent) {
  CreateHandle(L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, text, left, top, width,
               height);
  SetColor(clWindow);
}

TEditCharCase TEdit::CharCase() const {
  const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
  return (style & ES_LOWERCASE) ? ecLowerCase : (style & ES_UPPERCASE) ? ecUpperCase : ecNormal;
}

void TEdit::SetCharCase(TEditCharCase charCase) {
  // The edit control takes these two styles after its creation too.
  LONG style = GetWindowLongW(Handle(), GWL_STYLE) & ~(ES_LOWERCASE | ES_UPPERCASE);
  if (charCase == ecLowerCase) style |= ES_LOWERCASE;
  if (charCase == ecUpperCase) style |= ES_UPPERCASE;
  SetWindowLongW(Handle(), GWL_STYLE, style);
}

bool TEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!OnKeyPress) return false;
  if (message == WM_GETDLGCODE) {
    // The dialog manager would turn Enter into the form's IDOK and no
    // character would come; a field with OnKeyPress asks for the key itself.
    result = DefaultHandler(message, wParam, lParam);
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) result |= DLGC_WANTMESSAGE;
    return true;
  }
  if (message != WM_CHAR) return false;
  wchar_t key = static_cast<wchar_t>(wParam);
  Guard([&] { OnKeyPress(this, key); });
  result = key == 0 ? 0 : DefaultHandler(message, static_cast<WPARAM>(key), lParam);
  return true;
}

namespace {
constexpr int kLabelSpacing = 3;
}

// With top 50 and labelHeight 13 the label starts at 50 - 13 - 3 = 34. It is created through
// owner, which must not be null.
TLabeledEdit::TLabeledEdit(TComponent* owner, TControl* parent, int left, int top, int width, int height,
                           const std::string& labelCaption, int labelWidth, int labelHeight,
                           const std::string& text)
    : TEdit(owner, parent, left, top, width, height, text),
      label_(owner->Create<TLabel>(parent, left, top - labelHeight - kLabelSpacing, labelWidth, labelHeight,
                                   labelCaption)) {}
