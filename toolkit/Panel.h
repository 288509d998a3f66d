#pragma once
// A panel: a raised one-pixel bevel around an area filled with the panel's
// colour, its caption centred in it, one line, in the panel's font. It may
// hold controls of its own.

#include "Control.h"

class TPanel : public TControl {
public:
  TPanel(TComponent* owner, TControl* parent, int left, int top, int width, int height,
         const std::string& caption = std::string());

  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& caption) { SetText(caption); }

  // Draws the panel on dc, as WM_PAINT and WM_PRINTCLIENT do.
  void Paint(HDC dc) override;

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
