#pragma once
// Background colours of controls. A TColor is an RGB value (the named ones,
// clBlack, clGreen..., are in Font.h), a system colour (clBtnFace: the high
// byte 0xFF and the GetSysColor index below it) or clNone.
//
// clNone is "no colour of its own". The toolkit paints it black
// (kNoneColor): the terminal's green text (clGreen, RGB 0,128,0) stays
// readable on it at about 4:1, where the button face would give barely 3:1.

#include <windows.h>

using TColor = COLORREF;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBtnFace = 0xFF000000 | COLOR_BTNFACE;
constexpr TColor clWindow = 0xFF000000 | COLOR_WINDOW; // edit fields

// What clNone paints as.
constexpr COLORREF kNoneColor = RGB(0, 0, 0);

constexpr bool IsSystemColor(TColor color) { return (color & 0xFF000000) == 0xFF000000; }

// The RGB value the colour paints with.
COLORREF ColorToRGB(TColor color);

// A solid brush of one colour, made when first asked for. System colours use
// the system's own brushes, which are never deleted.
class TBrush {
public:
  explicit TBrush(TColor color = clBtnFace) : color_(color) {}
  ~TBrush();
  TBrush(const TBrush&) = delete;
  TBrush& operator=(const TBrush&) = delete;

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  HBRUSH Handle() const;

private:
  TColor color_;
  mutable HBRUSH handle_ = nullptr;
};
