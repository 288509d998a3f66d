/*
 * Paint fills the client area, draws the bevel and then the caption over both, fetching text, font
 * and colours afresh on each call. A changed caption therefore needs only the invalidation that
 * HandleMessage adds.
 */
#include "Panel.h"

#include "Utf.h"

#include <commctrl.h>

TPanel::TPanel(TComponent* owner, TControl* parent, int left, int top, int width, int height,
               const std::string& caption)
    : TControl(owner, parent) {
  PaintsItself = true;
  // WS_EX_CONTROLPARENT: the dialog manager tabs into its controls.
  CreateHandle(OwnWindowClass(), WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, caption, left, top, width,
               height);
}

void TPanel::Paint(HDC dc) {
  RECT r;
  GetClientRect(Handle(), &r);
  FillRect(dc, &r, BackgroundBrush());
  DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  const std::wstring caption = Wide(Caption());
  if (caption.empty()) return;
  HGDIOBJ old = SelectObject(dc, FontHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(Handle()) ? FontColor() : GetSysColor(COLOR_GRAYTEXT));
  // Keeps the text off the bevel: a client area of 100 by 40 leaves 98 by 38.
  InflateRect(&r, -1, -1);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The caller's DC gets its earlier font back; a font should not be deleted while selected into a
  // DC.
  SelectObject(dc, old);
}

bool TPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
  case WM_SETTEXT:
    // The default procedure keeps the text but does not draw it.
    result = DefaultHandler(message, wParam, lParam);
    InvalidateRect(Handle(), nullptr, TRUE);
    return true;
  default:
    return TControl::HandleMessage(message, wParam, lParam, result);
  }
}
