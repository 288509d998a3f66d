#pragma once
// A font: face name, character height in pixels, colour, bold and underline.
// The Windows font is made when first asked for and again after a change;
// OnChange tells whoever shows the font. The height is given for 96 DPI; the
// Windows font is made for the DPI of the window that shows it.

#include "Component.h"

#include <windows.h>

class TFont : public TObject {
public:
  TFont(std::string name = "MS Sans Serif", int height = 11);
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& Name() const { return name_; }
  int Height() const { return height_; }
  COLORREF Color() const { return color_; }
  bool Bold() const { return bold_; }
  bool Underline() const { return underline_; }

  void SetName(const std::string& name);
  void SetHeight(int height);
  void SetColor(COLORREF color);
  void SetBold(bool bold);
  void SetUnderline(bool underline);
  // Takes every attribute of another font; the DPI stays this font's own.
  void Assign(const TFont& other);

  UINT Dpi() const { return dpi_; }
  void SetDpi(UINT dpi);

  HFONT Handle() const;

  TNotifyEvent OnChange;

private:
  void Changed(bool shapeChanged);

  std::string name_;
  int height_;
  COLORREF color_ = RGB(0, 0, 0);
  bool bold_ = false;
  bool underline_ = false;
  UINT dpi_ = 96;
  mutable HFONT handle_ = nullptr;
};

// The colours the windows use by name.
constexpr COLORREF clBlack = RGB(0, 0, 0);
constexpr COLORREF clRed = RGB(255, 0, 0);
constexpr COLORREF clBlue = RGB(0, 0, 255);
constexpr COLORREF clNavy = RGB(0, 0, 128);
constexpr COLORREF clLime = RGB(0, 255, 0);
constexpr COLORREF clGreen = RGB(0, 128, 0);
