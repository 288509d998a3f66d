/*
 * Holds an icon handle, with a flag for whether to destroy it, and draws it on WM_PAINT; handle
 * and flag change together in SetIcon.
 */
#include "Image.h"

TImage::TImage(TComponent* owner, TControl* parent, int left, int top, int width, int height)
    : TControl(owner, parent) {
  CreateHandle(OwnWindowClass(), WS_VISIBLE, 0, std::string(), left, top, width, height);
}

TImage::~TImage() { SetIcon(nullptr, false); }

void TImage::SetIcon(HICON icon, bool takeOwnership) {
  // Setting the same handle again must not destroy it, as it stays in use; only the ownership flag
  // may then change.
  if (icon_ && owned_ && icon_ != icon) DestroyIcon(icon_);
  icon_ = icon;
  owned_ = icon && takeOwnership;
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

bool TImage::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  // DrawIconEx with no size draws the icon at its own size.
  if (icon_) DrawIconEx(dc, 0, 0, icon_, 0, 0, 0, nullptr, DI_NORMAL);
  EndPaint(Handle(), &ps);
  result = 0;
  return true;
}
