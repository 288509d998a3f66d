#include "PFolderDialog.h"

#include "DialogOwner.h"
#include "ErrorReport.h"
#include "Utf.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <cwchar>
#include <iterator>
#include <optional>
#include <type_traits>

// The shell and the window manager call these with their own conventions;
// a mismatch only shows on 32-bit Windows, which cannot run here, so the
// compiler checks it.
static_assert(std::is_same<decltype(&TPFolderDialog::BrowseCallbackProc), BFFCALLBACK>::value,
              "BrowseCallbackProc must be a BFFCALLBACK");
static_assert(sizeof(TSpecialFolder) == 1, "TSpecialFolder is one byte");
static_assert(sizeof(TBrowseOptions) == 2, "TBrowseOptions is held in 16 bits");
static_assert(sizeof(TAdvancedOptions) == 1, "TAdvancedOptions is held in 8 bits");

namespace {

// Indexed by TSpecialFolder.
constexpr int kCsidl[] = {
    CSIDL_BITBUCKET, CSIDL_CONTROLS,  CSIDL_DESKTOP,  CSIDL_DESKTOPDIRECTORY, CSIDL_DRIVES,   CSIDL_FONTS,
    CSIDL_NETHOOD,   CSIDL_NETWORK,   CSIDL_PERSONAL, CSIDL_PRINTERS,         CSIDL_PROGRAMS, CSIDL_RECENT,
    CSIDL_SENDTO,    CSIDL_STARTMENU, CSIDL_STARTUP,  CSIDL_TEMPLATES,
};
static_assert(std::size(kCsidl) == sfTemplates + 1, "one CSIDL per special folder");

// Indexed by TBrowseOption.
constexpr UINT kBrowseFlag[] = {
    BIF_BROWSEFORCOMPUTER, BIF_BROWSEFORPRINTER,  BIF_DONTGOBELOWDOMAIN,  BIF_RETURNFSANCESTORS,
    BIF_RETURNONLYFSDIRS,  BIF_STATUSTEXT,        BIF_NEWDIALOGSTYLE,     BIF_BROWSEINCLUDEFILES,
    BIF_EDITBOX,           BIF_NONEWFOLDERBUTTON, BIF_NOTRANSLATETARGETS, BIF_UAHINT,
};
static_assert(std::size(kBrowseFlag) == boShowUsageHint + 1, "one flag per browse option");

constexpr UINT_PTR kSubclassId = 0x5046; // 'PF'

// The text of a zero-terminated buffer of known size.
template <size_t N> std::string BufferText(const wchar_t (&buffer)[N]) {
  return Utf8(buffer, wcsnlen(buffer, N));
}

// The file-system path of an item list; empty for none, or for an item
// that has no path (My Computer, the printers...). SHGetPathFromIDListW
// writes at most MAX_PATH characters, the end included.
std::string PathOf(LPCITEMIDLIST items) {
  wchar_t path[MAX_PATH + 1] = {};
  if (!items || !SHGetPathFromIDListW(items, path)) return std::string();
  return BufferText(path);
}

// An item list that the shell's allocator frees, on every path.
class TShellItems {
public:
  TShellItems(IMalloc* allocator, LPITEMIDLIST items) : allocator_(allocator), items_(items) {}
  ~TShellItems() {
    if (items_) allocator_->Free(items_);
  }
  TShellItems(const TShellItems&) = delete;
  TShellItems& operator=(const TShellItems&) = delete;
  LPITEMIDLIST Get() const { return items_; }

private:
  IMalloc* allocator_;
  LPITEMIDLIST items_;
};

// Releases a COM interface at the end of its scope.
template <typename I> class TReleased {
public:
  explicit TReleased(I* object) : object_(object) {}
  ~TReleased() {
    if (object_) object_->Release();
  }
  TReleased(const TReleased&) = delete;
  TReleased& operator=(const TReleased&) = delete;

private:
  I* object_;
};

// COM for the calling thread around one dialog: every CoInitialize,
// successful or not (S_FALSE when it was already initialised), is paired
// with a CoUninitialize.
class TComScope {
public:
  TComScope() { CoInitialize(nullptr); }
  ~TComScope() { CoUninitialize(); }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;
};

// Runs a handler of ours inside the guard; false when it
// threw (the default error report has then been shown).
template <typename F> bool Guarded(F&& handler) {
  bool completed = false;
  Guard([&] {
    handler();
    completed = true;
  });
  return completed;
}

} // namespace

int SpecialFolderCsidl(TSpecialFolder folder) { return kCsidl[folder]; }

UINT BrowseFlags(const TBrowseOptions& options) {
  UINT flags = BIF_VALIDATE; // always: a typed name is checked
  for (unsigned bit = 0; bit < std::size(kBrowseFlag); ++bit)
    if (options.Contains(static_cast<TBrowseOption>(bit))) flags |= kBrowseFlag[bit];
  return flags;
}

std::string CustomRootText(const std::string& root) {
  return !root.empty() && root.back() == '\\' ? root : root + '\\';
}

POINT CenteredOrigin(int screenWidth, int screenHeight, int width, int height) {
  return POINT{(screenWidth - width) / 2, (screenHeight - height) / 2};
}

TPFolderDialog::TPFolderDialog(TComponent* owner) : TComponent(owner) {}

TPFolderDialog::~TPFolderDialog() {
  // Not to happen (the dialog runs inside Execute), but a subclass must not
  // outlive its component.
  if (dialogHandle_ && IsWindow(dialogHandle_))
    RemoveWindowSubclass(dialogHandle_, SubclassProc, kSubclassId);
}

bool TPFolderDialog::Execute() { return Execute(DialogOwner()); }

bool TPFolderDialog::Execute(HWND owner) {
  bool confirmed = false;
  TComScope com;

  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return false;
  TReleased<IMalloc> releaseAllocator(allocator);

  LPITEMIDLIST root = nullptr;
  if (!CustomRootFolder.empty()) {
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
      TReleased<IShellFolder> releaseDesktop(desktop);
      std::wstring path = Wide(CustomRootText(CustomRootFolder));
      // A path that does not parse leaves no root: the whole namespace.
      if (FAILED(desktop->ParseDisplayName(owner, nullptr, &path[0], nullptr, &root, nullptr)))
        root = nullptr;
    }
  } else if (FAILED(SHGetSpecialFolderLocation(owner, SpecialFolderCsidl(RootFolder), &root))) {
    root = nullptr; // a folder this system lacks: the whole namespace
  }
  TShellItems rootItems(allocator, root);

  currentFolder_ = PathOf(root);

  // The shell writes at most MAX_PATH characters to the display name.
  wchar_t displayName[MAX_PATH + 1] = {};
  const std::wstring title = Wide(Title);
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = root;
  info.pszDisplayName = displayName;
  info.lpszTitle = title.c_str();
  info.ulFlags = BrowseFlags(BrowseOptions);
  info.lpfn = BrowseCallbackProc;
  info.lParam = reinterpret_cast<LPARAM>(this);

  LPITEMIDLIST chosen;
  {
    // Modal: the program's other windows take no input meanwhile, so nothing
    // can open this dialog a second time.
    TTaskWindowsDisabled others(owner);
    // Over the window it belongs to; aoCenterWindow centres it on the screen
    // instead.
    std::optional<TCenterOnOwner> centred;
    if (IsWindowVisible(owner) && !AdvancedOptions.Contains(aoCenterWindow)) centred.emplace(owner);
    chosen = SHBrowseForFolderW(&info);
  }
  dialogHandle_ = nullptr;

  if (chosen) {
    TShellItems chosenItems(allocator, chosen);
    chosenFolder_ = PathOf(chosen);
    displayName_ = BufferText(displayName);
    confirmed = true;
  }
  return confirmed;
}

int CALLBACK TPFolderDialog::BrowseCallbackProc(HWND dialog, UINT notification, LPARAM parameter,
                                                LPARAM data) {
  auto* component = reinterpret_cast<TPFolderDialog*>(data);
  int answer = 0;
  // The shell's frames are no place for an exception.
  Guarded([&] { answer = component->BrowseCallback(dialog, notification, parameter); });
  return answer;
}

int TPFolderDialog::BrowseCallback(HWND dialog, UINT notification, LPARAM parameter) {
  switch (notification) {
  case BFFM_INITIALIZED:
    Initialize(dialog);
    return 0;
  case BFFM_SELCHANGED:
    if (OnSelectionChanged) {
      const std::string path = PathOf(reinterpret_cast<LPCITEMIDLIST>(parameter));
      // The handler still sees the previous CurrentFolder.
      if (Guarded([&] { OnSelectionChanged(this, path); })) currentFolder_ = path;
    }
    return 0;
  case BFFM_VALIDATEFAILEDW:
    if (OnValidateFailed) {
      const auto* typed = reinterpret_cast<const wchar_t*>(parameter);
      const std::string name = typed ? Utf8(typed) : std::string();
      bool canClose = true;
      // 1 keeps the dialog open; a handler that threw gets the answer of
      // no handler, 0.
      if (Guarded([&] { OnValidateFailed(this, name, canClose); })) return canClose ? 0 : 1;
    }
    return 0;
  case BFFM_IUNKNOWN:
    if (OnIUnknown) Guarded([&] { OnIUnknown(this, reinterpret_cast<IUnknown*>(parameter)); });
    return 0;
  default:
    return 0;
  }
}

void TPFolderDialog::Initialize(HWND dialog) {
  static_assert(std::is_same<decltype(&SubclassProc), SUBCLASSPROC>::value,
                "SubclassProc must be a SUBCLASSPROC");
  SetWindowSubclass(dialog, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  dialogHandle_ = dialog;
  centerPending_ = true;
  SetDialogSelection(SelectedFolder);
  EnableDialogOk(OkButtonEnabled);
  if (!AdvancedOptions.Contains(aoStandardStatusText)) SetDialogStatusText(StatusText);
  if (!AdvancedOptions.Contains(aoStandardOkButtonText)) SetDialogOkText(OkButtonText);
  if (!AdvancedOptions.Contains(aoStandardCancelButtonText)) SetDialogCancelText(CancelButtonText);
  if (!AdvancedOptions.Contains(aoStandardCaption)) SetDialogCaption(Caption);
  SetDialogExpanded(ExpandedFolder);
  if (OnInitialized) Guarded([&] { OnInitialized(this); });
}

LRESULT CALLBACK TPFolderDialog::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR data) {
  auto* component = reinterpret_cast<TPFolderDialog*>(data);
  // The subclass goes with the window: the last message takes it off
  // (DefSubclassProc still reaches the procedures below ours).
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, SubclassProc, kSubclassId);
  TMessage record{message, wParam, lParam, 0};
  bool handled = false;
  Guarded([&] {
    component->WndProc(record);
    handled = true;
  });
  return handled ? record.Result : DefSubclassProc(window, message, wParam, lParam);
}

void TPFolderDialog::WndProc(TMessage& message) {
  if (OnMessage) {
    // The handler may change the message for what follows, but not answer it.
    const TMessage original = message;
    if (!Guarded([&] { OnMessage(message); })) message = original;
  }
  switch (message.Msg) {
  case WM_DESTROY:
    if (OnDestroy) Guarded([&] { OnDestroy(this); });
    break;
  case WM_SIZE:
    if (OnResize) Guarded([&] { OnResize(this); });
    break;
  case WM_SHOWWINDOW:
    // Once per dialog, when it is first shown (wParam TRUE).
    if (centerPending_ && message.WParam == 1 && AdvancedOptions.Contains(aoCenterWindow)) {
      centerPending_ = false;
      CenterDialog();
    }
    break;
  default:
    break;
  }
  message.Result = DefSubclassProc(dialogHandle_, message.Msg, message.WParam, message.LParam);
}

void TPFolderDialog::EnableDialogOk(bool enabled) {
  if (dialogHandle_) SendMessageW(dialogHandle_, BFFM_ENABLEOK, 0, enabled ? 1 : 0);
}

void TPFolderDialog::SetDialogSelection(const std::string& path) {
  // wParam TRUE: lParam is a path, not an item list.
  if (dialogHandle_ && !path.empty())
    SendMessageW(dialogHandle_, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(Wide(path).c_str()));
}

void TPFolderDialog::SetDialogExpanded(const std::string& path) {
  if (!dialogHandle_ || path.empty()) return;
  SendMessageW(dialogHandle_, BFFM_SETEXPANDED, TRUE, reinterpret_cast<LPARAM>(Wide(path).c_str()));
}

void TPFolderDialog::SetDialogStatusText(const std::string& text) {
  if (dialogHandle_)
    SendMessageW(dialogHandle_, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void TPFolderDialog::SetDialogOkText(const std::string& text) {
  if (dialogHandle_) SetDlgItemTextW(dialogHandle_, IDOK, Wide(text).c_str());
}

void TPFolderDialog::SetDialogCancelText(const std::string& text) {
  if (dialogHandle_) SetDlgItemTextW(dialogHandle_, IDCANCEL, Wide(text).c_str());
}

void TPFolderDialog::SetDialogCaption(const std::string& text) {
  if (dialogHandle_) SendMessageW(dialogHandle_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void TPFolderDialog::MoveDialog(int left, int top, int width, int height) {
  if (dialogHandle_) MoveWindow(dialogHandle_, left, top, width, height, TRUE);
}

void TPFolderDialog::GetDialogRect(RECT& rect) const {
  if (dialogHandle_) GetWindowRect(dialogHandle_, &rect);
}

void TPFolderDialog::CenterDialog() {
  if (!dialogHandle_) return;
  RECT r{};
  GetDialogRect(r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // The primary screen, not the work area nor the owner.
  const POINT origin =
      CenteredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), width, height);
  MoveDialog(origin.x, origin.y, width, height);
}
