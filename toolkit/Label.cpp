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

void TCustomLabel::AdjustSize() {
  if (wordWrap_) return;
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, FontHandle());
  RECT r{0, 0, 0, 0};
  const std::wstring text = Wide(Caption());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  // A label of fixed size still grows to show its whole line: the sizes were
  // laid out for one font, and the system may put a wider one in its place.
  // One pixel more than the measure: the last glyph may reach past its cell.
  const int textWidth = r.right + 1;
  const int width = autoSize_ ? textWidth : std::max(textWidth, Width());
  const int height = autoSize_ ? r.bottom : Height();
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
