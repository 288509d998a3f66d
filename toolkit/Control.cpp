#include "Control.h"

#include "ErrorReport.h"
#include "Utf.h"

#include <commctrl.h>

#include <stdexcept>

namespace {
constexpr UINT_PTR kSubclassId = 0x4F52; // 'OR'
constexpr const wchar_t* kControlProperty = L"Orvanta.Control";
}

TControl::TControl(TComponent* owner, TControl* parent, UINT dpi)
    : TComponent(owner), parent_(parent), dpi_(parent ? parent->dpi_ : (dpi ? dpi : SystemDpi())) {}

TControl::~TControl() { DestroyHandle(); }

void TControl::DestroyHandle() {
  // WM_NCDESTROY clears handle_; the children's windows go with this one.
  if (handle_ && IsWindow(handle_)) DestroyWindow(handle_);
}

// The class procedure of our own windows, as in the scratch program. The
// control rides in as the creation parameter and is kept in GWLP_USERDATA
// from WM_NCCREATE, the first message that carries it (so that WM_CREATE and
// the first WM_SIZE already reach it), to WM_NCDESTROY. No subclass: under
// Wine every message through SetWindowSubclass's chain looks the chain up in
// the window's properties, a trip to the server for each procedure in it.
LRESULT CALLBACK TControl::OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    if (auto* control = static_cast<TControl*>(create->lpCreateParams)) {
      control->handle_ = window;
      control->ownClass_ = true;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    return control->Dispatch(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* OwnWindowClass() {
  static const wchar_t* const name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS: a second press in quick succession comes as a double click.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TControl::OwnWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"OrvantaControl";
    RegisterClassExW(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

void TControl::CreateHandle(const wchar_t* className, DWORD style, DWORD exStyle, const std::string& text,
                            int left, int top, int width, int height, HWND ownerWindow) {
  HWND parentWindow = parent_ ? parent_->Handle() : nullptr;
  if (parentWindow) {
    // A child's place is given at 96 DPI; a top-level window's in pixels.
    style |= WS_CHILD;
    logical_ = RECT{left, top, width, height};
    left = Scale(left), top = Scale(top), width = Scale(width), height = Scale(height);
  } else {
    parentWindow = ownerWindow;
  }
  // Our own class attaches the control at WM_NCCREATE (OwnWindowProc); the
  // system's classes are subclassed once the window exists.
  const bool own = className == OwnWindowClass();
  visible_ = (style & WS_VISIBLE) != 0;
  HWND window = CreateWindowExW(exStyle, className, Wide(text).c_str(), style, left, top, width, height, parentWindow,
                                nullptr, GetModuleHandleW(nullptr), own ? this : nullptr);
  if (!window) throw std::runtime_error("Cannot create window: error " + std::to_string(GetLastError()));
  if (!own) handle_ = window;
  // A system control takes its font before it is subclassed: the message
  // then skips the subclass chain, which has nothing to do with it.
  ApplyFont();
  if (!own) Subclass(handle_);
}

void TControl::Subclass(HWND window) {
  SetWindowSubclass(window, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  // The way back from a window to its control, for the notifications a
  // parent hands on. Removed again at WM_NCDESTROY.
  SetPropW(window, kControlProperty, this);
}

LRESULT TControl::SendPastSubclasses(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(handle_, GCLP_WNDPROC));
  return CallWindowProcW(procedure, handle_, message, wParam, lParam);
}

TControl* TControl::FromHandle(HWND window) {
  if (!window) return nullptr;
  // A window of our own class holds its control itself; a subclassed one
  // in a property (a lookup that under Wine is a trip to the server).
  if (reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC)) == OwnWindowProc)
    return reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return static_cast<TControl*>(GetPropW(window, kControlProperty));
}

LRESULT CALLBACK TControl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR data) {
  return reinterpret_cast<TControl*>(data)->Dispatch(window, message, wParam, lParam);
}

LRESULT TControl::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's own procedure: the system's default one for our own class,
  // the class's for a subclassed window.
  const bool own = ownClass_ && window == handle_;
  const auto byDefault = [&] {
    return own ? DefWindowProcW(window, message, wParam, lParam) : DefSubclassProc(window, message, wParam, lParam);
  };
  if (message == WM_NCDESTROY) {
    if (own) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    } else {
      RemovePropW(window, kControlProperty);
      RemoveWindowSubclass(window, SubclassProc, kSubclassId);
    }
    if (handle_ == window) handle_ = nullptr;
    return byDefault();
  }
  if (message == WM_SETFOCUS) FocusEntered(window);
  LRESULT result = 0;
  // No exception may cross a window procedure: the guard stops it here.
  bool handled = false;
  Guard([&] {
    handled = window == handle_ ? HandleMessage(message, wParam, lParam, result)
                                : HandleChildMessage(window, message, wParam, lParam, result);
  });
  if (handled) return result;
  if (window == handle_ && RouteToControl(message, wParam, lParam, result)) {
    // WM_COMMAND still reaches the default procedure (a combo box's list
    // closes there); the others are answered.
    if (message != WM_COMMAND) return result;
  }
  return byDefault();
}

bool TControl::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (!PaintsItself) return false;
  switch (message) {
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    Paint(dc);
    EndPaint(handle_, &ps);
    result = 0;
    return true;
  }
  case WM_PRINTCLIENT:
    Paint(reinterpret_cast<HDC>(wParam));
    result = 0;
    return true;
  case WM_ERASEBKGND:
    result = 1; // Paint fills the background
    return true;
  default:
    return false;
  }
}

LRESULT TControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
  return ownClass_ ? DefWindowProcW(handle_, message, wParam, lParam)
                   : DefSubclassProc(handle_, message, wParam, lParam);
}

HBRUSH TControl::HandleCtlColor(HDC dc) {
  SetTextColor(dc, FontColor());
  SetBkColor(dc, ColorToRGB(Color()));
  return BackgroundBrush();
}

void TControl::SetColor(TColor color) {
  background_.SetColor(color);
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

bool RouteToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
  case WM_COMMAND:
    if (TControl* control = lParam ? TControl::FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr) {
      bool handled = false;
      Guard([&] { handled = control->HandleCommand(HIWORD(wParam)); });
      result = 0;
      return handled;
    }
    return false;
  case WM_NOTIFY: {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (TControl* control = TControl::FromHandle(header->hwndFrom)) {
      bool handled = false;
      Guard([&] { handled = control->HandleNotify(header, result); });
      return handled;
    }
    return false;
  }
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORBTN:
  case WM_CTLCOLOREDIT:
  case WM_CTLCOLORLISTBOX:
    if (TControl* control = TControl::FromHandle(reinterpret_cast<HWND>(lParam))) {
      HBRUSH brush = control->HandleCtlColor(reinterpret_cast<HDC>(wParam));
      if (!brush) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    return false;
  default:
    return false;
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  logical_ = RECT{left, top, width, height};
  MoveWindow(handle_, Scale(left), Scale(top), Scale(width), Scale(height), TRUE);
}

void TControl::ChangeDpi(UINT dpi) {
  dpi_ = dpi;
  if (handle_ && parent_)
    SetWindowPos(handle_, nullptr, Scale(logical_.left), Scale(logical_.top), Scale(logical_.right),
                 Scale(logical_.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
  // The font is made again for the new DPI; a control showing a parent's
  // font takes the parent's new one.
  if (font_ && font_->Dpi() != dpi)
    font_->SetDpi(dpi);
  else
    FontChanged();
}

RECT TControl::BoundsRect() const {
  RECT r{};
  GetWindowRect(handle_, &r);
  if (HWND parent = GetAncestor(handle_, GA_PARENT); parent && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int TControl::Width() const {
  const RECT r = BoundsRect();
  return r.right - r.left;
}

int TControl::Height() const {
  const RECT r = BoundsRect();
  return r.bottom - r.top;
}

bool TControl::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }

void TControl::SetEnabled(bool enabled) { EnableWindow(handle_, enabled); }

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

bool TControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_ || !IsWindowEnabled(c->handle_)) return false;
  return true;
}

bool TControl::Focused() const { return handle_ && GetFocus() == handle_; }

void TControl::SetFocus() { ::SetFocus(handle_); }

bool CanTakeFocus(HWND window) {
  if (!window) return false;
  // The top-level window's own state does not count: a control of a form
  // not shown yet, or disabled under a modal one, keeps its claim.
  for (HWND w = window; w && (GetWindowLongW(w, GWL_STYLE) & WS_CHILD); w = GetParent(w)) {
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) return false;
  }
  return true;
}

HWND FirstTabStop(HWND container) {
  for (HWND child = GetWindow(container, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) continue;
    if (style & WS_TABSTOP) return child;
    if (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
      if (HWND inner = FirstTabStop(child)) return inner;
  }
  return nullptr;
}

void TControl::FocusEntered(HWND window) {
  if (parent_) parent_->FocusEntered(window);
}

std::string TControl::Text() const {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(handle_, &text[0], static_cast<int>(text.size()))));
  return Utf8(text);
}

void TControl::SetText(const std::string& text) { SetWindowTextW(handle_, Wide(text).c_str()); }

TFont* TControl::Font() {
  if (!font_) {
    font_ = std::make_unique<TFont>();
    if (parent_) {
      const TControl* p = parent_;
      while (p && !p->font_) p = p->parent_;
      if (p) font_->Assign(*p->font_);
    }
    font_->SetDpi(dpi_);
    font_->OnChange = [this](TObject*) { NotifyFontChange(); };
  }
  return font_.get();
}

HFONT TControl::FontHandle() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (c->font_) return c->font_->Handle();
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

COLORREF TControl::FontColor() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (c->font_) return c->font_->Color();
  return GetSysColor(COLOR_WINDOWTEXT);
}

void TControl::ApplyFont() { SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE); }

void TControl::NotifyFontChange() {
  FontChanged();
  // The children that have no font of their own show this one.
  for (HWND child = GetWindow(handle_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    TControl* control = FromHandle(child);
    if (control && control->handle_ == child && control->parent_ == this && !control->font_)
      control->NotifyFontChange();
  }
}

void TControl::FontChanged() {
  ApplyFont();
  InvalidateRect(handle_, nullptr, TRUE);
}
