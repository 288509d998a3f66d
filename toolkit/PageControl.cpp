#include "PageControl.h"

#include "Utf.h"

#include <commctrl.h>

namespace {
constexpr int kTabRowHeight = 24; // flat buttons of the 11-pixel font
constexpr int kMargin = 4;
} // namespace

TTabSheet::TTabSheet(TComponent* owner, TControl* parent, const RECT& bounds) : TControl(owner, parent) {
  CreateHandle(OwnWindowClass(), WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, std::string(),
               bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

void TTabSheet::FocusEntered(HWND window) {
  lastFocus_ = window;
  TControl::FocusEntered(window);
}

HWND TTabSheet::FocusTarget() const {
  if (lastFocus_ && IsChild(Handle(), lastFocus_) && CanTakeFocus(lastFocus_)) return lastFocus_;
  return FirstTabStop(Handle());
}

TPageControl::TPageControl(TComponent* owner, TControl* parent, int left, int top, int width, int height)
    : TControl(owner, parent), width_(width), height_(height) {
  CreateHandle(OwnWindowClass(), WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, std::string(), left, top,
               width, height);
  tabs_ = CreateWindowExW(0, WC_TABCONTROLW, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_BUTTONS | TCS_FLATBUTTONS, 0,
                          0, Scale(width), Scale(kTabRowHeight + kMargin), Handle(), nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
  Subclass(tabs_);
}

TTabSheet* TPageControl::AddPage(const std::string& caption) {
  // At 96 DPI, as the page's own place is given.
  const RECT bounds{kMargin, kTabRowHeight + kMargin - 1, width_ - kMargin, height_ - kMargin};
  TTabSheet* page = Create<TTabSheet>(this, bounds);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  std::wstring text = Wide(caption);
  item.pszText = &text[0];
  SendMessageW(tabs_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
  pages_.push_back(page);
  SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // The tab order follows the z-order: the page's controls first, the strip
  // after them.
  SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return page;
}

void TPageControl::ChangeDpi(UINT dpi) {
  TControl::ChangeDpi(dpi);
  SetWindowPos(tabs_, nullptr, 0, 0, Scale(width_), Scale(kTabRowHeight + kMargin), SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
}

void TPageControl::SetActivePageIndex(int index) {
  const int previous = active_;
  active_ = index >= 0 && index < PageCount() ? index : -1;
  SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(active_), 0);
  ShowActivePage();
  if (active_ != previous && GetFocus() != tabs_) FocusActivePage();
}

void TPageControl::ShowActivePage() {
  // Show the new page before hiding the old one, so nothing flickers through.
  if (active_ >= 0) pages_[static_cast<size_t>(active_)]->SetVisible(true);
  for (int i = 0; i < PageCount(); ++i)
    if (i != active_) pages_[static_cast<size_t>(i)]->SetVisible(false);
}

void TPageControl::FocusActivePage() {
  HWND target = active_ >= 0 ? pages_[static_cast<size_t>(active_)]->FocusTarget() : nullptr;
  if (!target) target = tabs_;
  HWND root = GetAncestor(Handle(), GA_ROOT);
  // SetFocus would activate an inactive form; the form restores the control
  // it last knew as focused when it is activated.
  if (root && GetActiveWindow() == root && IsWindowEnabled(root))
    ::SetFocus(target);
  else if (active_ >= 0 && IsChild(pages_[static_cast<size_t>(active_)]->Handle(), target))
    pages_[static_cast<size_t>(active_)]->FocusEntered(target);
  else
    FocusEntered(target);
}

void TPageControl::ChangePage(int index, bool focusPage) {
  active_ = index;
  SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(active_), 0);
  ShowActivePage();
  if (focusPage) FocusActivePage();
  FireEvent(OnChange, this);
}

TDialogKeyAnswer TPageControl::DialogKey(WORD key, TShiftState shift) {
  if ((shift & ssCtrl) == 0 || (shift & ssAlt) != 0 || PageCount() == 0) return dkNotMine;
  const bool shifted = (shift & ssShift) != 0;
  bool forward;
  if (key == VK_TAB)
    forward = !shifted;
  else if ((key == VK_NEXT || key == VK_PRIOR) && !shifted)
    forward = key == VK_NEXT;
  else
    return dkNotMine;
  const int count = PageCount();
  ChangePage(active_ < 0 ? (forward ? 0 : count - 1) : (active_ + (forward ? 1 : count - 1)) % count, true);
  return dkUsed;
}

bool TPageControl::HandleChildMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (window != tabs_) return false;
  if (message == WM_GETDLGCODE) {
    // The arrow keys are the strip's, not the dialog manager's.
    result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return true;
  }
  if (message != WM_KEYDOWN) return false;
  // The arrows go to the page beside, Home and End to the first and the
  // last; the focus stays on the strip. (Tabs drawn as buttons would only
  // move a focus mark between them.)
  const int last = PageCount() - 1;
  int next;
  switch (wParam) {
  case VK_LEFT:
  case VK_UP:
    next = active_ < 0 ? last : active_ - 1;
    break;
  case VK_RIGHT:
  case VK_DOWN:
    next = active_ < 0 ? 0 : active_ + 1;
    break;
  case VK_HOME:
    next = 0;
    break;
  case VK_END:
    next = last;
    break;
  default:
    return false;
  }
  if (next >= 0 && next <= last && next != active_) ChangePage(next, false);
  result = 0;
  return true;
}

bool TPageControl::HandleNotify(NMHDR* header, LRESULT& result) {
  if (header->hwndFrom != tabs_ || header->code != TCN_SELCHANGE) return false;
  active_ = static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
  ShowActivePage();
  // A click on a tab takes the focus into the page.
  FocusActivePage();
  FireEvent(OnChange, this);
  result = 0;
  return true;
}
