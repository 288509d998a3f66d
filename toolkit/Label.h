#pragma once
// Labels: a light child window of our own that paints its caption on the
// button-face background with its font. TCustomLabel is the base that other
// label kinds (the link label) build on.

#include "Control.h"

class TCustomLabel : public TControl {
public:
  TCustomLabel(TComponent* owner, TControl* parent, int left, int top, int width, int height,
               const std::string& caption);

  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& caption);

  // Sized to its text after each change of caption or font.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // Lines broken at word ends to fit the width.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);

  void SetCursor(HCURSOR cursor) { cursor_ = cursor; }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
  void FontChanged() override;
  void Paint(HDC dc) override;

private:
  void AdjustSize();

  bool autoSize_ = false;
  bool wordWrap_ = false;
  HCURSOR cursor_ = nullptr;
};

class TLabel : public TCustomLabel {
public:
  using TCustomLabel::TCustomLabel;
};
