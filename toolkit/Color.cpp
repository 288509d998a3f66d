/*
 * Resolves a TColor to RGB or to a brush, which TBrush caches until its colour changes.
 */
#include "Color.h"

COLORREF ColorToRGB(TColor color) {
  if (color == clNone) return kNoneColor;
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
  return color;
}

TBrush::~TBrush() {
  if (handle_) DeleteObject(handle_);
}

void TBrush::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

HBRUSH TBrush::Handle() const {
  // Returns before handle_ is touched, so DeleteObject never gets a system brush.
  if (IsSystemColor(color_)) return GetSysColorBrush(static_cast<int>(color_ & 0xFF));
  if (!handle_) handle_ = CreateSolidBrush(ColorToRGB(color_));
  return handle_;
}
