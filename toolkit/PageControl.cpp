#include "PageControl.h"

#include <commctrl.h>

namespace {
constexpr int kTabRowHeight = 24; // flat buttons of the 11-pixel font
constexpr int kMargin = 4;
} // namespace

TTabSheet::TTabSheet(TComponent* owner, TControl* parent, const RECT& bounds) : TControl(owner, parent) {
  CreateHandle(OwnWindowClass(), WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, std::string(),
               bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

TPageControl::TPageControl(TComponent* owner, TControl* parent, int left, int top, int width, int height)
    : TControl(owner, parent) {
  CreateHandle(OwnWindowClass(), WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, std::string(), left, top,
               width, height);
  tabs_ = CreateWindowExA(0, WC_TABCONTROLA, "",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_BUTTONS | TCS_FLATBUTTONS |
                              TCS_FOCUSNEVER,
                          0, 0, width, kTabRowHeight + kMargin, Handle(), nullptr, GetModuleHandleA(nullptr),
                          nullptr);
  SendMessageA(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
  Subclass(tabs_);
}

TTabSheet* TPageControl::AddPage(const std::string& caption) {
  RECT client;
  GetClientRect(Handle(), &client);
  const RECT bounds{kMargin, kTabRowHeight + kMargin - 1, client.right - kMargin, client.bottom - kMargin};
  TTabSheet* page = Create<TTabSheet>(this, bounds);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  std::string text = caption;
  item.pszText = &text[0];
  SendMessageA(tabs_, TCM_INSERTITEMA, pages_.size(), reinterpret_cast<LPARAM>(&item));
  pages_.push_back(page);
  SendMessageA(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return page;
}

void TPageControl::SetActivePageIndex(int index) {
  active_ = index >= 0 && index < PageCount() ? index : -1;
  SendMessageA(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(active_), 0);
  ShowActivePage();
}

void TPageControl::ShowActivePage() {
  // Show the new page before hiding the old one, so nothing flickers through.
  if (active_ >= 0) pages_[static_cast<size_t>(active_)]->SetVisible(true);
  for (int i = 0; i < PageCount(); ++i)
    if (i != active_) pages_[static_cast<size_t>(i)]->SetVisible(false);
}

bool TPageControl::HandleNotify(NMHDR* header, LRESULT& result) {
  if (header->hwndFrom != tabs_ || header->code != TCN_SELCHANGE) return false;
  active_ = static_cast<int>(SendMessageA(tabs_, TCM_GETCURSEL, 0, 0));
  ShowActivePage();
  FireEvent(OnChange, this);
  result = 0;
  return true;
}
