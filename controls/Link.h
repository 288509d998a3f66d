#pragma once
// A label that behaves like a hyperlink: it shows its caption in one of
// three fonts, by whether the pointer is over it and the left button held,
// shows the hand pointer, and a left click opens its address, a web or a
// mail address, through the Windows shell.

#include "Label.h"

#include <memory>

enum TLinkStyle : unsigned char {
  lsSite,  // the address is opened as it is
  lsEmail, // the address is opened with "mailto:" in front
};

class TLink : public TCustomLabel {
public:
  TLink(TComponent* owner, TControl* parent, int left, int top, int width, int height);

  bool Hovered() const { return hovered_; }
  bool Pressed() const { return pressed_; }

  const std::string& Address() const { return address_; }
  // Stores the address and derives the style: lsEmail when it holds '@'.
  void SetAddress(const std::string& address);
  TLinkStyle LinkStyle = lsSite; // set after Address, it wins until the next SetAddress

  // The label's own three fonts. Change them in place, or set one from
  // another font: its attributes are copied and the given font stays the
  // caller's.
  TFont* MainFont() const { return mainFont_.get(); }    // the pointer elsewhere
  TFont* OverFont() const { return overFont_.get(); }    // the pointer over it
  TFont* ClickedFont() const { return clickedFont_.get(); } // the left button held over it
  void SetMainFont(const TFont& font);
  void SetOverFont(const TFont& font);
  void SetClickedFont(const TFont& font);

  // Raised by a click, before the address is opened; it may change the
  // address or the style for this click. When it throws, nothing is opened.
  TNotifyEvent OnLink;

  // Copies the font of the current state into the label's display font.
  void ApplyLinkFont();
  // OnLink, then the address (or "mailto:" and the address) to the shell.
  void FollowLink();

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
  std::unique_ptr<TFont> MakeFont(COLORREF color, bool underline);

  bool hovered_ = false;
  bool pressed_ = false;
  std::string address_;
  std::unique_ptr<TFont> mainFont_;
  std::unique_ptr<TFont> overFont_;
  std::unique_ptr<TFont> clickedFont_;
};
