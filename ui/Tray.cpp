// The main window's tray icon: minimising hides the window and shows the
// icon; a click on the icon, or its menu, brings the window back or ends the
// program.

#include "Unit1.h"

#include "Application.h"
#include "Texts.h"
#include "Utf.h"

#include "FileIcon.h"
#include "resource.h"

#include <shellapi.h>

void TForm1::CreateTrayMenu() {
  PopupMenu1 = Create<TPopupMenu>();
  N1 = PopupMenu1->AddItem(Texts::kRestore);
  N1->Default = true;
  N2 = PopupMenu1->AddItem(Texts::kClose);
  N1->OnClick = [this](TObject* s) { N1Click(s); };
  N2->OnClick = [this](TObject* s) { N2Click(s); };
}

// The first, 152-byte form of the record (on 32-bit Windows), which every
// version of the shell takes. Its tip holds 64 characters, the end included;
// the longer szTip of the full record lies past what that form gives the
// shell.
#ifndef _WIN64
static_assert(NOTIFYICONDATAW_V1_SIZE == 152, "the first NOTIFYICONDATAW is 152 bytes");
#endif
namespace {
constexpr int kFirstFormTipLength = 64;
}

BOOL(WINAPI* TForm1::NotifyIcon)(DWORD, PNOTIFYICONDATAW) = Shell_NotifyIconW;
UINT TForm1::TrayRetryInterval = 1000;
int TForm1::TrayRetries = 60;

void TForm1::CreateTrayIcon() {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = Handle();
  data.uID = 1;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  // The application icon at the system's small icon size for the window's
  // scale (its own frame, not the large one shrunk).
  if (!trayIcon_) trayIcon_ = LoadOwnIcon(IDI_APP, SystemMetricForDpi(SM_CXSMICON, Dpi()));
  data.hIcon = trayIcon_ ? trayIcon_ : Application().Icon();
  lstrcpynW(data.szTip, Wide(Texts::kTitle).c_str(), kFirstFormTipLength);
  inTray_ = true;
  // A busy shell (at logon) can take the icon and still report the add as
  // failed: after a failed add, NIM_MODIFY asks first, which only an icon
  // the shell holds accepts, so the icon is not added a second time.
  const bool alreadyThere = trayRetries_ && NotifyIcon(NIM_MODIFY, &data);
  if (alreadyThere || NotifyIcon(NIM_ADD, &data)) {
    if (trayRetries_) KillTimer(Handle(), kTrayRetryTimer);
    trayRetries_ = 0;
  } else if (!trayRetries_++) {
    SetTimer(Handle(), kTrayRetryTimer, TrayRetryInterval, nullptr);
  }
}

void TForm1::RetryTrayIcon() {
  if (!inTray_ || !trayRetries_) {
    KillTimer(Handle(), kTrayRetryTimer);
    return;
  }
  if (trayRetries_ < TrayRetries) {
    CreateTrayIcon();
    return;
  }
  // The shell never took the icon: the window, so the user can reach it.
  RestoreMainForm();
  DeleteTrayIcon();
}

// After a change of scale: the icon again, at the new small icon size.
void TForm1::UpdateTrayIcon() {
  HICON old = trayIcon_;
  trayIcon_ = nullptr;
  DeleteTrayIcon();
  CreateTrayIcon();
  if (old) DestroyIcon(old);
}

void TForm1::DeleteTrayIcon() {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = Handle();
  data.uID = 1;
  if (trayRetries_) KillTimer(Handle(), kTrayRetryTimer);
  // Also after a failed add: the shell may hold the icon all the same.
  NotifyIcon(NIM_DELETE, &data);
  trayRetries_ = 0;
  inTray_ = false;
}

void TForm1::HideMainForm() {
  Application().ShowMainForm = false;
  Hide();
}

void TForm1::RestoreMainForm() {
  SetForegroundWindow(Handle());
  Application().ShowMainForm = true;
  Show();
}

void TForm1::HandleSysCommand(TMessage& message) {
  message.Result = DefaultHandler(message.Msg, message.WParam, message.LParam);
  if ((message.WParam & 0xFFF0) == SC_MINIMIZE) {
    HideMainForm();
    CreateTrayIcon();
  }
}

void TForm1::HandleTrayMessage(TMessage& message) {
  switch (message.LParam) {
  case WM_LBUTTONUP:
    RestoreMainForm();
    DeleteTrayIcon();
    break;
  case WM_RBUTTONUP: {
    POINT cursor;
    GetCursorPos(&cursor);
    // In front, so the menu closes when the user clicks elsewhere.
    SetForegroundWindow(Handle());
    PopupMenu1->Popup(cursor.x, cursor.y, Handle());
    break;
  }
  default:
    break;
  }
  message.Result = 0;
}

void TForm1::ShowAsRunningCopy() {
  // A box or the terminal up over the window comes to the front in its place.
  if (!IsWindowEnabled(Handle())) {
    SetForegroundWindow(GetLastActivePopup(Handle()));
    return;
  }
  RestoreMainForm();
  if (inTray_) DeleteTrayIcon();
}

void TForm1::N1Click(TObject*) {
  RestoreMainForm();
  DeleteTrayIcon();
}

void TForm1::N2Click(TObject*) {
  Close();
  DeleteTrayIcon();
}

bool TForm1::FormMessage(TMessage& message) {
  if (message.Msg == WM_SYSCOMMAND) {
    HandleSysCommand(message);
    return true;
  }
  if (message.Msg == WM_TIMER && message.WParam == kTrayRetryTimer) {
    RetryTrayIcon();
    message.Result = 0;
    return true;
  }
  if (message.Msg == kTrayMessage) {
    HandleTrayMessage(message);
    return true;
  }
  // Log-off or shut-down: the same end as closing the window; the icon goes
  // here, the rest in the form's own handling.
  if (message.Msg == WM_ENDSESSION && message.WParam && inTray_) DeleteTrayIcon();
  // Another start of the program from this folder hands over to this one.
  if (message.Msg == ShowRunningCopyMessage()) {
    ShowAsRunningCopy();
    message.Result = 0;
    return true;
  }
  // A new taskbar (the shell restarted) has lost our icon: put it back, or
  // a program sitting in the tray could not be reached any more.
  if (message.Msg == taskbarCreated_ && taskbarCreated_ != 0) {
    if (inTray_) CreateTrayIcon();
    message.Result = 0;
    return true;
  }
  return false;
}
