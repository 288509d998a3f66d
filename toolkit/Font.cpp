#include "Font.h"

#include "Utf.h"

#include <utility>

TFont::TFont(std::string name, int height) : name_(std::move(name)), height_(height) {}

TFont::~TFont() {
  if (handle_) DeleteObject(handle_);
}

void TFont::Changed(bool shapeChanged) {
  // The windows that show the old font are given the new one first (by
  // OnChange); only then does the old one go.
  HFONT old = nullptr;
  if (shapeChanged) std::swap(old, handle_);
  FireEvent(OnChange, this);
  if (old) DeleteObject(old);
}

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed(true);
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed(true);
}

void TFont::SetColor(COLORREF color) {
  if (color == color_) return;
  color_ = color;
  Changed(false);
}

void TFont::SetBold(bool bold) {
  if (bold == bold_) return;
  bold_ = bold;
  Changed(true);
}

void TFont::SetUnderline(bool underline) {
  if (underline == underline_) return;
  underline_ = underline;
  Changed(true);
}

void TFont::SetDpi(UINT dpi) {
  if (dpi == dpi_ || dpi == 0) return;
  dpi_ = dpi;
  Changed(true);
}

void TFont::Assign(const TFont& other) {
  name_ = other.name_;
  height_ = other.height_;
  color_ = other.color_;
  bold_ = other.bold_;
  underline_ = other.underline_;
  Changed(true);
}

HFONT TFont::Handle() const {
  if (!handle_) {
    // A negative height asks for the character height, not the cell height.
    handle_ = CreateFontW(-MulDiv(height_, static_cast<int>(dpi_), 96), 0, 0, 0, bold_ ? FW_BOLD : FW_NORMAL, FALSE, underline_, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, Wide(name_).c_str());
  }
  return handle_;
}
