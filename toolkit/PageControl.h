#pragma once
// A page control with its tabs drawn as flat buttons, and its pages. The page
// control owns its pages and hands out observer pointers.

#include "Control.h"

#include <vector>

class TTabSheet : public TControl {
public:
  TTabSheet(TComponent* owner, TControl* parent, const RECT& bounds);
};

class TPageControl : public TControl {
public:
  TPageControl(TComponent* owner, TControl* parent, int left, int top, int width, int height);

  TTabSheet* AddPage(const std::string& caption);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Page(int index) const { return pages_.at(static_cast<size_t>(index)); }

  // -1 when no page is active: no tab is selected and the page area is empty.
  int ActivePageIndex() const { return active_; }
  void SetActivePageIndex(int index);

  TNotifyEvent OnChange; // the user picked another tab

  bool HandleNotify(NMHDR* header, LRESULT& result) override; // TCN_SELCHANGE

private:
  void ShowActivePage();

  HWND tabs_;
  std::vector<TTabSheet*> pages_;
  int active_ = -1;
};
