#pragma once
// Shows an icon at its own size in the top-left corner, not stretched.

#include "Control.h"

class TImage : public TControl {
public:
  TImage(TComponent* owner, TControl* parent, int left, int top, int width, int height);
  ~TImage() override;

  // Shows the icon; with takeOwnership the image destroys it when it is
  // replaced or the image goes. A null icon leaves the image empty.
  void SetIcon(HICON icon, bool takeOwnership);
  void Clear() { SetIcon(nullptr, false); }
  HICON Icon() const { return icon_; }
  bool Empty() const { return icon_ == nullptr; }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
  HICON icon_ = nullptr;
  bool owned_ = false;
};
