#include "Form.h"

#include "Application.h"
#include "Button.h"
#include "ComboBox.h"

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

} // namespace

TForm::TForm(TComponent* owner, const std::string& caption, int clientWidth, int clientHeight,
             TBorderStyle borderStyle)
    : TControl(owner, nullptr) {
  const DWORD style = StyleOf(borderStyle);
  const DWORD exStyle = ExStyleOf(borderStyle);
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Centred on the desktop.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  Font()->SetName("MS Sans Serif");
  CreateHandle(OwnWindowClass(), style, exStyle, caption, left, top, width, height);
  if (borderStyle == bsDialog) {
    // No icon in the dialog frame's title bar.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
}

TForm::~TForm() = default;

TForm* TForm::FromWindow(HWND window) {
  return dynamic_cast<TForm*>(TControl::FromHandle(GetAncestor(window, GA_ROOT)));
}

void TForm::SetIcon(HICON icon) {
  SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  const bool dialog = (GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0;
  LONG style = GetWindowLongA(Handle(), GWL_STYLE) & ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  if (icons & biSystemMenu) style |= WS_SYSMENU;
  if (!dialog && (icons & biMinimize)) style |= WS_MINIMIZEBOX;
  if (!dialog && (icons & biMaximize)) style |= WS_MAXIMIZEBOX;
  SetWindowLongA(Handle(), GWL_STYLE, style);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void TForm::Show() {
  SetVisible(true);
  // A minimised window comes back in its normal place.
  ShowWindow(Handle(), IsIconic(Handle()) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(Handle());
  // The focus goes to the first control in tab order, unless one of ours
  // has it already.
  if (!IsChild(Handle(), GetFocus()))
    if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) ::SetFocus(first);
  FireEvent(OnShow, this);
}

void TForm::Hide() { SetVisible(false); }

void TForm::Close() { PostMessageA(Handle(), WM_CLOSE, 0, 0); }

int TForm::ShowModal() {
  TTaskWindowsDisabled others;
  EnableWindow(Handle(), TRUE);
  modal_ = true;
  ModalResult = mrNone;
  Show();
  MSG message;
  while (ModalResult == mrNone && !Application().Terminated()) {
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(message.wParam)); // for the outer loop
      break;
    }
    Application().ProcessMessage(message);
  }
  modal_ = false;
  Hide();
  return ModalResult;
}

void TForm::BeforeDestruction() {
  if (destroyed_) return;
  destroyed_ = true;
  FireEvent(OnDestroy, this);
}

bool TForm::PreviewKey(MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  WORD key = static_cast<WORD>(message.wParam);
  if (KeyPreview && OnKeyDown) {
    const TShiftState shift = CurrentShiftState();
    Application().Guard([&] { OnKeyDown(this, key, shift); });
    if (key == 0) return true;
  }
  if ((key != VK_RETURN && key != VK_ESCAPE) || CurrentShiftState() != 0) return false;

  // An open drop-down list takes Enter and Esc itself. (A combo box's edit
  // field leads to the combo box too.)
  TControl* focused = TControl::FromHandle(GetFocus());
  if (auto* combo = dynamic_cast<TComboBox*>(focused); combo && combo->DroppedDown()) return false;

  if (key == VK_RETURN) {
    // A focused button takes Enter itself; otherwise the default button.
    if (auto* button = dynamic_cast<TButton*>(focused)) {
      button->Click();
      return true;
    }
    if (DefaultButton && DefaultButton->CanFocus()) {
      DefaultButton->Click();
      return true;
    }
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
  switch (message) {
  case WM_CLOSE:
    FireEvent(OnClose, this);
    if (modal_) {
      ModalResult = mrCancel;
    } else if (Application().MainForm() == this) {
      Application().Terminate();
    } else {
      Hide();
    }
    result = 0;
    return true;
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
