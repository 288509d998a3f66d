#pragma once
// A group box: an etched frame with a caption, holding controls of its own.

#include "Control.h"

class TGroupBox : public TControl {
public:
  TGroupBox(TComponent* owner, TControl* parent, int left, int top, int width, int height,
            const std::string& caption);

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
