#include "Label.h"

#include "Utf.h"

#include <algorithm>

TCustomLabel::TCustomLabel(TComponent* owner, TControl* parent, int left, int top, int width, int height,
                           const std::string& caption)
    : TControl(owner, parent) {
  PaintsItself = true;
  CreateHandle(OwnWindowClass(), WS_VISIBLE, 0, caption, left, top, width, height);
  AdjustSize();
}

void TCustomLabel::SetCaption(const std::string& caption) {
  SetText(caption);
  AdjustSize();
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TCustomLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustSize();
}

void TCustomLabel::SetWordWrap(bool on) {
  wordWrap_ = on;
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TCustomLabel::FontChanged() {
  AdjustSize();
  InvalidateRect(Handle(), nullptr, TRUE);
}

namespace {

// The one DC every label is measured in: a memory DC compatible with the
// screen, made once and kept. A text's extent in a font is the same there as
// in the window's own DC, and GetDC/ReleaseDC for each label costs several
// times the measuring itself under Wine. The font is selected only while
// measuring, so any font may be deleted between times.
HDC MeasuringDC() {
  static HDC dc = nullptr;
  if (!dc) dc = CreateCompatibleDC(nullptr);
  return dc;
}

} // namespace

void TCustomLabel::AdjustSize() {
  if (wordWrap_) return;
  HDC dc = MeasuringDC();
  HGDIOBJ old = SelectObject(dc, FontHandle());
  RECT r{0, 0, 0, 0};
  const std::wstring text = Wide(Caption());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  RECT now{};
  GetWindowRect(Handle(), &now);
  const int oldWidth = now.right - now.left, oldHeight = now.bottom - now.top;
  // A label of fixed size still grows to show its whole line: the sizes were
  // laid out for one font, and the system may put a wider one in its place.
  // One pixel more than the measure: the last glyph may reach past its cell.
  const int textWidth = r.right + 1;
  const int width = autoSize_ ? textWidth : std::max(textWidth, oldWidth);
  const int height = autoSize_ ? r.bottom : oldHeight;
  // Most labels keep their size (a caption set again, a fixed label whose
  // text fits): no SetWindowPos then, which would only send
  // WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED for nothing.
  if (width == oldWidth && height == oldHeight) return;
  SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomLabel::Paint(HDC dc) {
  RECT r;
  GetClientRect(Handle(), &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, FontHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(Handle()) ? FontColor() : GetSysColor(COLOR_GRAYTEXT));
  const std::wstring text = Wide(Caption());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
}

bool TCustomLabel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
  case WM_SETCURSOR:
    if (!cursor_) return false;
    ::SetCursor(cursor_);
    result = TRUE;
    return true;
  default:
    return TControl::HandleMessage(message, wParam, lParam, result);
  }
}
