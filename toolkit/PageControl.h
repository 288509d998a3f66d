#pragma once
// A page control with its tabs drawn as flat buttons, and its pages. The page
// control owns its pages and hands out observer pointers.
//
// The focus follows the page: a page change puts it on the control that had
// it when the page was last left, else on the page's first tab stop. The tab
// strip takes the focus as the system's tab control does (Tab reaches it
// after the page's controls; the arrow keys then change pages and the focus
// stays on the strip). Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and
// Ctrl+PageUp change pages from anywhere in the page control (DialogKey).

#include "Control.h"

#include <vector>

class TTabSheet : public TControl {
public:
  TTabSheet(TComponent* owner, TControl* parent, const RECT& bounds);

  // Where the focus goes when the page is shown again: the control that last
  // had it, while it can take it; else the page's first tab stop (nullptr
  // when the page has none).
  HWND FocusTarget() const;

  void FocusEntered(HWND window) override;

private:
  HWND lastFocus_ = nullptr;
};

class TPageControl : public TControl {
public:
  TPageControl(TComponent* owner, TControl* parent, int left, int top, int width, int height);

  TTabSheet* AddPage(const std::string& caption);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  HWND TabsHandle() const { return tabs_; }

  // -1 when no page is active: no tab is selected and the page area is empty.
  int ActivePageIndex() const { return active_; }
  void SetActivePageIndex(int index);

  // The keys that change pages from anywhere in the control, its pages and
  // its strip: Ctrl+Tab and Ctrl+PageDown (next), Ctrl+Shift+Tab and
  // Ctrl+PageUp (previous), round the pages.
  TDialogKeyAnswer DialogKey(WORD key, TShiftState shift) override;

  TNotifyEvent OnChange; // the user picked another page

  bool HandleNotify(NMHDR* header, LRESULT& result) override; // TCN_SELCHANGE
  bool HandleChildMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void ChangeDpi(UINT dpi) override;

private:
  // The user's change of page: shown, the focus into it (or left where it
  // is), OnChange.
  void ChangePage(int index, bool focusPage);
  void ShowActivePage();
  // Puts the focus into the active page (on the strip when no page is
  // active); when the form is not active, it gets it on activation.
  void FocusActivePage();

  int width_, height_; // at 96 DPI
  HWND tabs_;
  std::vector<TTabSheet*> pages_;
  int active_ = -1;
};
