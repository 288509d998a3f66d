#include "Application.h"

#include "DialogOwner.h"
#include "ErrorReport.h"
#include "Utf.h"

#include <commctrl.h>

#include <algorithm>

TApplication& Application() {
  static TApplication application;
  return application;
}

TApplication::TApplication() : TComponent(nullptr) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OrvantaApplication";
  RegisterClassExW(&wc);
  // Hidden, and with no taskbar button of its own: the main form has that.
  handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            wc.hInstance, nullptr);

  TForm::SetRunner(this);
  SetErrorReport([this](const std::string& message) { HandleException(message); });
  SetDialogFallbacks(handle_, [this] { return mainForm_ ? mainForm_->Handle() : nullptr; });
}

TApplication::~TApplication() {
  DestroyForms();
  if (handle_) DestroyWindow(handle_);
  SetDialogFallbacks(nullptr, nullptr);
  SetErrorReport(nullptr);
  TForm::SetRunner(nullptr);
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

std::string TApplication::Title() const {
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(handle_, &title[0], static_cast<int>(title.size()))));
  return Utf8(title);
}

void TApplication::SetTitle(const std::string& title) { SetWindowTextW(handle_, Wide(title).c_str()); }

std::string TApplication::ExeName() const {
  if (!exeName_.empty()) return exeName_;
  // A path that does not fit comes back cut to the buffer (its length the
  // buffer's); the buffer grows until the whole path fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return Utf8(path);
    }
    path.resize(path.size() * 2);
  }
}

void TApplication::AddForm(TForm* form) {
  forms_.push_back(form);
  if (!mainForm_) {
    // A new main form begins a new run of the program.
    mainForm_ = form;
    terminated_ = false;
  }
}

void TApplication::Run() {
  terminated_ = false;
  if (mainForm_ && ShowMainForm) mainForm_->Show();
  // Until WM_QUIT is taken from the queue: left there, it would close the
  // first message box of the program's end (a failed save) at once.
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) ProcessMessage(message);
  terminated_ = true;
  DestroyForms();
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::EndSession() {
  Terminate();
  std::vector<TForm*> forms = forms_;
  // The main form last, as DestroyForms has it.
  std::stable_partition(forms.begin(), forms.end(), [this](TForm* form) { return form != mainForm_; });
  for (TForm* form : forms) form->BeforeDestruction();
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    ProcessMessage(message);
  }
}

void TApplication::ProcessMessage(MSG& message) {
  if (TForm* form = TForm::FromWindow(message.hwnd)) {
    if (form->PreviewKey(message)) return;
    // Tab and Shift+Tab move between the form's controls.
    if (IsDialogMessageW(form->Handle(), &message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int TApplication::MessageDialog(const std::string& text, const std::string& caption, UINT flags) {
  HWND owner = DialogOwner();
  TTaskWindowsDisabled others(owner);
  TCenterOnOwner centred(owner);
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

void TApplication::ShowMessage(const std::string& text) { MessageDialog(text, Title(), MB_OK); }

void TApplication::HandleException(const std::string& message) {
  // One report at a time: a handler that throws again while the box is up
  // (on a timer, or on a message that comes again) adds no box under it.
  if (reporting_) return;
  reporting_ = true;
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{reporting_};
  std::string text = message;
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  MessageDialog(text, Title(), MB_OK | MB_ICONERROR);
}

void TApplication::DestroyForms() {
  // The main form goes last, as the other forms may belong to it.
  while (!forms_.empty()) {
    TForm* form = forms_.back() == mainForm_ && forms_.size() > 1 ? forms_.front() : forms_.back();
    forms_.erase(std::find(forms_.begin(), forms_.end(), form));
    form->BeforeDestruction();
    if (form == mainForm_) mainForm_ = nullptr;
    Free(form);
  }
  // Whether the main form shows at Run belongs to the forms just gone: the
  // next main form starts from the default.
  ShowMainForm = true;
}
