#include "GroupBox.h"

#include "Utf.h"

TGroupBox::TGroupBox(TComponent* owner, TControl* parent, int left, int top, int width, int height,
                     const std::string& caption)
    : TControl(owner, parent) {
  // WS_EX_CONTROLPARENT: the dialog manager tabs into its controls.
  CreateHandle(OwnWindowClass(), WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, caption, left, top, width,
               height);
}

bool TGroupBox::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, FontHandle());
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  RECT frame = client;
  frame.top = metrics.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::wstring caption = Wide(Text());
  if (!caption.empty()) {
    RECT text{8, 0, client.right - 8, metrics.tmHeight};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    text.left -= 2;
    text.right += 2;
    FillRect(dc, &text, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, FontColor());
    text.left += 2;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  EndPaint(Handle(), &ps);
  result = 0;
  return true;
}
