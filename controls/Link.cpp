#include "Link.h"

#include "DialogOwner.h"
#include "ErrorReport.h"
#include "Utf.h"

#include <objbase.h>
#include <shellapi.h>

namespace {
// Our own site, with the caption that names it.
const char* const kDefaultCaption = "Orvanta";
const char* const kDefaultAddress = "http://orvanta.example/";
} // namespace

TLink::TLink(TComponent* owner, TControl* parent, int left, int top, int width, int height)
    : TCustomLabel(owner, parent, left, top, width, height, kDefaultCaption),
      mainFont_(MakeFont(clNavy, true)),
      overFont_(MakeFont(clBlue, true)),
      clickedFont_(MakeFont(clRed, false)) {
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
  SetAutoSize(true);
  SetAddress(kDefaultAddress);
  ApplyLinkFont();
}

std::unique_ptr<TFont> TLink::MakeFont(COLORREF color, bool underline) {
  // The other attributes are those of the window's font.
  auto font = std::make_unique<TFont>();
  font->Assign(*Font());
  font->SetColor(color);
  font->SetUnderline(underline);
  font->OnChange = [this](TObject*) { ApplyLinkFont(); };
  return font;
}

void TLink::SetAddress(const std::string& address) {
  LinkStyle = address.find('@') != std::string::npos ? lsEmail : lsSite;
  address_ = address;
}

void TLink::SetMainFont(const TFont& font) { mainFont_->Assign(font); }
void TLink::SetOverFont(const TFont& font) { overFont_->Assign(font); }
void TLink::SetClickedFont(const TFont& font) { clickedFont_->Assign(font); }

void TLink::ApplyLinkFont() {
  // During construction the fonts come one after another.
  const TFont* chosen = !hovered_ ? mainFont_.get() : pressed_ ? clickedFont_.get() : overFont_.get();
  if (chosen) Font()->Assign(*chosen);
}

void TLink::FollowLink() {
  // COM on this thread while the shell opens the address: the handler of an
  // address may be a shell extension that needs it. Left as it was found.
  struct TComScope {
    const bool initialised =
        SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    ~TComScope() {
      if (initialised) CoUninitialize();
    }
  } com;
  // A handler that fails has had its error report; nothing is opened then.
  if (OnLink) {
    bool handled = false;
    Guard([&] {
      OnLink(this);
      handled = true;
    });
    if (!handled) return;
  }
  const std::string target = LinkStyle == lsEmail ? "mailto:" + address_ : address_;
  // The shell's answer is not looked at: a link that cannot be opened just
  // does nothing.
  ShellExecuteW(ApplicationWindow(), nullptr, Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool TLink::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // These four take the place of the label's own handling: no mouse
  // capture, no click event.
  switch (message) {
  case WM_MOUSEMOVE: {
    const bool held = (wParam & MK_LBUTTON) != 0;
    // The leave notification is asked for when the pointer comes, and again
    // on a later move when the system has not armed it: Wine can handle the
    // request with a pointer position older than the move's and arm nothing,
    // and the hover would then never end.
    TRACKMOUSEEVENT armed{sizeof armed, TME_QUERY, nullptr, 0};
    if (!hovered_ ||
        (TrackMouseEvent(&armed) && !((armed.dwFlags & TME_LEAVE) && armed.hwndTrack == Handle()))) {
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
      TrackMouseEvent(&track);
    }
    if (held != pressed_ || !hovered_) {
      pressed_ = held;
      hovered_ = true;
      ApplyLinkFont();
    }
    result = 0;
    return true;
  }
  case WM_MOUSELEAVE:
    hovered_ = false;
    ApplyLinkFont();
    result = 0;
    return true;
  case WM_LBUTTONDOWN:
    pressed_ = true;
    ApplyLinkFont();
    result = 0;
    return true;
  case WM_LBUTTONUP:
    pressed_ = false;
    ApplyLinkFont();
    FollowLink();
    result = 0;
    return true;
  default:
    return TCustomLabel::HandleMessage(message, wParam, lParam, result);
  }
}
