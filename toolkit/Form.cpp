#include "Form.h"

#include "DialogOwner.h"
#include "ErrorReport.h"

#include <cwchar>
#include <iterator>

#include <memory>

namespace {

DWORD StyleOf(TBorderStyle borderStyle) {
  const DWORD common = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  return borderStyle == bsSingle ? common | WS_MINIMIZEBOX : common | DS_MODALFRAME;
}

DWORD ExStyleOf(TBorderStyle borderStyle) {
  return WS_EX_CONTROLPARENT | (borderStyle == bsDialog ? WS_EX_DLGMODALFRAME : 0);
}

TShiftState CurrentShiftState() {
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return shift;
}

// Posted to a disabled form that was activated: the window that keeps it
// disabled comes to the front (after the activation has run its course).
const UINT kBringModalToFront = RegisterWindowMessageW(L"Orvanta.BringModalToFront");

struct TModalSearch {
  HWND except;
  HWND found;
};

// The top-most shown and enabled window of the thread that is a box, a
// dialog of the system or one of our forms.
BOOL CALLBACK FindModal(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TModalSearch*>(data);
  if (window == search->except || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  wchar_t className[16] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  const bool dialog = std::wcscmp(className, L"#32770") == 0;
  if (!dialog && !dynamic_cast<TForm*>(TControl::FromHandle(window))) return TRUE;
  search->found = window;
  return FALSE;
}

// EnumChildWindows: one of our controls laid out for the DPI in newDpi.
BOOL CALLBACK ChangeChildDpi(HWND child, LPARAM newDpi) {
  TControl* control = TControl::FromHandle(child);
  if (control && control->Handle() == child) control->ChangeDpi(static_cast<UINT>(newDpi));
  return TRUE;
}

// The DPI of the monitor at the desktop's centre, where a new form opens.
UINT DesktopCentreDpi() {
  return DpiAtPoint(POINT{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2});
}

} // namespace

TForm::TForm(TComponent* owner, const std::string& caption, int clientWidth, int clientHeight,
             TBorderStyle borderStyle)
    : TControl(owner, nullptr, DesktopCentreDpi()) {
  const DWORD style = StyleOf(borderStyle);
  const DWORD exStyle = ExStyleOf(borderStyle);
  // The client size is given at 96 DPI.
  RECT frame{0, 0, Scale(clientWidth), Scale(clientHeight)};
  AdjustWindowRectForDpi(frame, style, exStyle, Dpi());
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Centred on the desktop.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  Font()->SetName("MS Sans Serif");
  // Every form after the main one belongs to it: it stays in front of the
  // main form and has no taskbar button of its own.
  TForm* mainForm = runner_->MainForm();
  CreateHandle(OwnWindowClass(), style, exStyle, caption, left, top, width, height,
               mainForm ? mainForm->Handle() : nullptr);
  if (borderStyle == bsDialog) {
    // No icon in the dialog frame's title bar.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  // The window's own DPI decides: where it is not the one foreseen, the form
  // takes it now, before any control is made on it.
  if (const UINT dpi = WindowDpi(Handle()); dpi != Dpi()) ChangeDpi(dpi);
  // And the client area comes out at that scale whatever the frame around
  // it came to (under the first per-monitor awareness, before Windows 10
  // 1703, the frame keeps the system's scale), centred again.
  RECT client, window;
  GetClientRect(Handle(), &client);
  GetWindowRect(Handle(), &window);
  if (client.right != Scale(clientWidth) || client.bottom != Scale(clientHeight)) {
    const int fullWidth = window.right - window.left + Scale(clientWidth) - client.right;
    const int fullHeight = window.bottom - window.top + Scale(clientHeight) - client.bottom;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - fullWidth) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - fullHeight) / 2, fullWidth, fullHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

TForm::~TForm() {
  // The window goes before its icons.
  DestroyHandle();
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

TForm* TForm::FromWindow(HWND window) {
  return dynamic_cast<TForm*>(TControl::FromHandle(GetAncestor(window, GA_ROOT)));
}

void TForm::SetIcon(HICON icon) {
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void TForm::SetIconFromResource(HINSTANCE instance, LPCWSTR name) {
  const auto load = [&](int width, int height) {
    return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  };
  HICON bigIcon = load(SystemMetricForDpi(SM_CXICON, Dpi()), SystemMetricForDpi(SM_CYICON, Dpi()));
  HICON smallIcon = load(SystemMetricForDpi(SM_CXSMICON, Dpi()), SystemMetricForDpi(SM_CYSMICON, Dpi()));
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
  bigIcon_ = bigIcon;
  smallIcon_ = smallIcon;
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  const bool dialog = (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0;
  LONG style = GetWindowLongW(Handle(), GWL_STYLE) & ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  if (icons & biSystemMenu) style |= WS_SYSMENU;
  if (!dialog && (icons & biMinimize)) style |= WS_MINIMIZEBOX;
  if (!dialog && (icons & biMaximize)) style |= WS_MAXIMIZEBOX;
  SetWindowLongW(Handle(), GWL_STYLE, style);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void TForm::Show() {
  if (Position == poDesktopCenter) CenterOnDesktop();
  SetVisible(true);
  // A minimised window comes back in its normal place.
  ShowWindow(Handle(), IsIconic(Handle()) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(Handle());
  // Activation has given the focus back; where it did not come (another
  // program kept the foreground), the focus goes there now.
  if (!IsChild(Handle(), GetFocus())) RestoreFocus();
  FireEvent(OnShow, this);
}

void TForm::CenterOnDesktop() {
  RECT r;
  GetWindowRect(Handle(), &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::FocusEntered(HWND window) {
  if (window != Handle() && IsChild(Handle(), window)) lastFocus_ = window;
}

void TForm::RestoreFocus() {
  HWND target = lastFocus_;
  if (!target || !IsChild(Handle(), target) || !CanTakeFocus(target)) target = FirstTabStop(Handle());
  if (target && GetFocus() != target) ::SetFocus(target);
}

void TForm::BringModalToFront() {
  if (IsWindowEnabled(Handle()) || !IsWindowVisible(Handle())) return;
  HWND modal = GetLastActivePopup(Handle());
  if (modal == Handle() || !IsWindowVisible(modal) || !IsWindowEnabled(modal)) {
    TModalSearch search{Handle(), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&search));
    modal = search.found;
  }
  if (modal) SetForegroundWindow(modal);
}

void TForm::Hide() { SetVisible(false); }

void TForm::Close() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

int TForm::ShowModal() {
  auto others = std::make_unique<TTaskWindowsDisabled>();
  EnableWindow(Handle(), TRUE);
  modal_ = true;
  ModalResult = mrNone;
  Show();
  MSG message;
  while (ModalResult == mrNone && !runner_->Terminated()) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(message.wParam)); // for the outer loop
      break;
    }
    runner_->ProcessMessage(message);
  }
  modal_ = false;
  // The others first: hidden while they were all disabled, this form would
  // hand the activation to another program.
  others.reset();
  Hide();
  return ModalResult;
}

void TForm::BeforeDestruction() {
  if (destroyed_) return;
  destroyed_ = true;
  FireEvent(OnDestroy, this);
}

TDialogKeyAnswer TForm::AskControls(HWND focus, WORD key, TShiftState shift) const {
  if (!IsChild(Handle(), focus)) return dkNotMine;
  // A combo box's edit field leads to the combo box.
  for (TControl* c = TControl::FromHandle(focus); c && c != this; c = c->Parent())
    if (const TDialogKeyAnswer answer = c->DialogKey(key, shift); answer != dkNotMine) return answer;
  return dkNotMine;
}

bool TForm::PreviewKey(MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  WORD key = static_cast<WORD>(message.wParam);
  if (KeyPreview && OnKeyDown) {
    const TShiftState shift = CurrentShiftState();
    Guard([&] { OnKeyDown(this, key, shift); });
    if (key == 0) return true;
  }
  const TShiftState shift = CurrentShiftState();
  HWND focus = GetFocus();
  // The controls' own keys: the page keys, Enter on a button, Enter and Esc
  // in an open drop-down list. (None of them comes as WM_SYSKEYDOWN, which
  // is a key with Alt, or any key while no window has the focus.)
  if (message.message == WM_KEYDOWN) {
    const TDialogKeyAnswer answer = AskControls(focus, key, shift);
    if (answer != dkNotMine) return answer == dkUsed;
  }

  // A hidden or disabled control (the focus left behind on a page that was
  // hidden) takes neither Space nor Enter: nothing may be clicked unseen.
  const bool focusUsable = IsChild(Handle(), focus) && CanTakeFocus(focus);
  if (key == VK_SPACE && !focusUsable) return true;
  if ((key != VK_RETURN && key != VK_ESCAPE) || shift != 0) return false;

  if (key == VK_RETURN) {
    if (DefaultButton && DefaultButton->CanFocus()) {
      DefaultButton->Click();
      return true;
    }
    // Not to the dialog manager either, which would click a focused button
    // however hidden.
    if (!focusUsable) return true;
  } else if (CancelButton && CancelButton->CanFocus()) {
    CancelButton->Click();
    return true;
  }
  return false;
}

bool TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  TMessage record{message, wParam, lParam, 0};
  if (FormMessage(record)) {
    result = record.Result;
    return true;
  }
  if (message == kBringModalToFront && kBringModalToFront != 0) {
    BringModalToFront();
    result = 0;
    return true;
  }
  switch (message) {
  case WM_ACTIVATE:
    if (LOWORD(wParam) == WA_INACTIVE) return false;
    if (!IsWindowEnabled(Handle())) {
      // Brought up over its own modal window (by the taskbar, say): that
      // window goes in front again.
      PostMessageW(Handle(), kBringModalToFront, 0, 0);
      return false;
    }
    if (HIWORD(wParam)) return false; // minimised: no focus
    // Instead of the default, which focuses the form itself.
    RestoreFocus();
    result = 0;
    return true;
  case WM_SETFOCUS:
    // The form itself got the focus: it goes on to the control.
    RestoreFocus();
    result = 0;
    return true;
  case WM_CLOSE:
    FireEvent(OnClose, this);
    if (modal_) {
      ModalResult = mrCancel;
    } else if (runner_->MainForm() == this) {
      runner_->Terminate();
    } else {
      Hide();
    }
    result = 0;
    return true;
  case WM_QUERYENDSESSION:
    result = TRUE; // the program never holds up a log-off or a shut-down
    return true;
  case WM_ENDSESSION:
    // The session ends: once the main form answers, the program may be
    // stopped at any moment, so its end runs now.
    if (wParam && runner_->MainForm() == this) runner_->EndSession();
    result = 0;
    return true;
  case WM_DPICHANGED: {
    // Moved to a monitor of another scale: the window takes the rectangle
    // Windows suggests, and every control its place and font at the new DPI
    // (parents come before their children in the enumeration).
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    const UINT dpi = LOWORD(wParam);
    ChangeDpi(dpi);
    EnumChildWindows(Handle(), ChangeChildDpi, static_cast<LPARAM>(dpi));
    DpiChanged();
    result = 0;
    return true;
  }
  case WM_COMMAND:
    // IDOK and IDCANCEL from the dialog manager: Enter and Esc are ours.
    if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      result = 0;
      return true;
    }
    return false;
  default:
    return false;
  }
}
