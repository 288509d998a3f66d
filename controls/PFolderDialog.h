#pragma once
// TPFolderDialog: the shell's folder-browsing dialog (SHBrowseForFolderW) as
// a non-visual component. Its fields choose the root of the tree, the browse
// flags, the first selection and the dialog's texts; Execute shows the dialog
// modally and keeps the chosen folder's path and display name.
//
// While the dialog is open the component subclasses the dialog window: it
// applies the texts, enables or disables OK, centres the window once, and
// hands the shell's notifications and the window's messages on as events.
// All events fire from inside Execute, on the calling thread. An exception
// thrown by a handler stops at the shell callback or the window procedure
// (no C++ exception may unwind through the shell's frames): it is shown as
// the default error report, and the dialog goes on as it would without the
// handler.
//
// One dialog per component at a time: Execute is not to be called again
// from the component's own handlers while its dialog is open.

#include "Component.h"
#include "Form.h" // TMessage

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>

struct IUnknown;

// A set of enumeration members held in the bits of Bits, member n in bit n.
template <typename E, typename Bits> class TEnumSet {
public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> members) {
    for (E m : members) bits_ = static_cast<Bits>(bits_ | Bit(m));
  }
  constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr void Include(E m) { bits_ = static_cast<Bits>(bits_ | Bit(m)); }
  constexpr void Exclude(E m) { bits_ = static_cast<Bits>(bits_ & ~Bit(m)); }
  constexpr Bits Value() const { return bits_; }
  constexpr bool operator==(const TEnumSet& other) const { return bits_ == other.bits_; }
  constexpr bool operator!=(const TEnumSet& other) const { return bits_ != other.bits_; }

private:
  static constexpr Bits Bit(E m) { return static_cast<Bits>(1u << static_cast<unsigned>(m)); }
  Bits bits_ = 0;
};

// The shell folder that roots the tree when CustomRootFolder is empty. The
// order is not the CSIDL order: SpecialFolderCsidl maps it.
enum TSpecialFolder : std::uint8_t {
  sfRecycleBin,
  sfControlPanel,
  sfDesktop,
  sfDesktopDirectory,
  sfMyComputer,
  sfFontsDirectory,
  sfNetHood,
  sfNetworkNeighborhood,
  sfMyDocuments,
  sfPrinters,
  sfPrograms,
  sfRecent,
  sfSendTo,
  sfStartMenu,
  sfStartup,
  sfTemplates,
};

// Each member adds one BIF_ flag (BrowseFlags).
enum TBrowseOption : std::uint8_t {
  boOnlyComputers,
  boOnlyPrinters,
  boDontGobeLowDomain,
  boOnlyFileSystemAncestors,
  boOnlyDirectories,
  boShowStatusArea,
  boNewStyle,
  boIncludeFiles,
  boShowEditBox,
  boNoNewFolderButton,
  boNoTranslateTargets,
  boShowUsageHint,
};
using TBrowseOptions = TEnumSet<TBrowseOption, std::uint16_t>;

enum TAdvancedOption : std::uint8_t {
  aoStandardStatusText,       // the shell's status text stays; StatusText is not applied
  aoStandardOkButtonText,     // the shell's OK caption stays; OkButtonText is not applied
  aoStandardCancelButtonText, // the shell's Cancel caption stays; CancelButtonText is not applied
  aoStandardCaption,          // the shell's title stays; Caption is not applied
  aoCenterWindow,             // centred on the screen when first shown
};
using TAdvancedOptions = TEnumSet<TAdvancedOption, std::uint8_t>;

using TSelectionChangedEvent = std::function<void(TObject* Sender, const std::string& NewFolder)>;
using TValidateFailedEvent =
    std::function<void(TObject* Sender, const std::string& InvalidName, bool& CanClose)>;
// The interface is passed on as the shell gives it: no reference is taken.
using TIUnknownEvent = std::function<void(TObject* Sender, IUnknown* IUnknownPtr)>;
using TWndMethod = std::function<void(TMessage& Message)>;

// The pure parts of the component, for its tests.
int SpecialFolderCsidl(TSpecialFolder folder);       // CSIDL_ number
UINT BrowseFlags(const TBrowseOptions& options);     // BIF_VALIDATE plus one flag per member
std::string CustomRootText(const std::string& root); // the text parsed for CustomRootFolder
// The top-left corner that centres a window of that size on a screen of
// that size; integer division truncates toward zero.
POINT CenteredOrigin(int screenWidth, int screenHeight, int width, int height);

class TPFolderDialog : public TComponent {
public:
  explicit TPFolderDialog(TComponent* owner);
  ~TPFolderDialog() override;

  // Settings, read when the dialog opens; changing one never touches an
  // open dialog.
  TSpecialFolder RootFolder = sfDesktop;
  std::string CustomRootFolder; // a file-system path that roots the tree instead
  TBrowseOptions BrowseOptions{boOnlyFileSystemAncestors, boOnlyDirectories, boNewStyle};
  TAdvancedOptions AdvancedOptions{aoStandardStatusText, aoStandardOkButtonText, aoStandardCancelButtonText,
                                   aoStandardCaption};
  std::string Title;          // text above the tree
  std::string SelectedFolder; // selected when the dialog opens; never written here
  bool OkButtonEnabled = true;
  std::string StatusText;
  std::string OkButtonText;
  std::string CancelButtonText;
  std::string ExpandedFolder; // expanded in the tree when the dialog opens
  std::string Caption;        // the window's title

  TIUnknownEvent OnIUnknown;                 // BFFM_IUNKNOWN
  TNotifyEvent OnInitialized;                // BFFM_INITIALIZED, after the texts
  TSelectionChangedEvent OnSelectionChanged; // BFFM_SELCHANGED
  TValidateFailedEvent OnValidateFailed;     // BFFM_VALIDATEFAILEDW; CanClose false keeps the dialog open
  TNotifyEvent OnResize;                     // WM_SIZE
  TNotifyEvent OnDestroy;                    // WM_DESTROY
  TWndMethod OnMessage;                      // every message of the dialog window, first

  // Results. ChosenFolder and DisplayName change only when Execute returns
  // true; CurrentFolder is reset by every Execute that gets the shell's
  // allocator.
  const std::string& ChosenFolder() const { return chosenFolder_; }
  const std::string& DisplayName() const { return displayName_; }
  const std::string& CurrentFolder() const { return currentFolder_; }

  // Shows the dialog owned by the window the user is working in (see
  // DialogOwner), centred on it unless aoCenterWindow centres it on the screen.
  bool Execute();
  // True when the user confirmed an item.
  bool Execute(HWND owner);

  bool IsOpen() const { return dialogHandle_ != nullptr; }
  // The open dialog's window; null while none is open.
  HWND DialogHandle() const { return dialogHandle_; }

  // For handlers, while the dialog is open; each does nothing otherwise.
  void EnableDialogOk(bool enabled);                 // BFFM_ENABLEOK
  void SetDialogSelection(const std::string& path);  // BFFM_SETSELECTIONW; not when empty
  void SetDialogExpanded(const std::string& path);   // BFFM_SETEXPANDED; not when empty
  void SetDialogStatusText(const std::string& text); // BFFM_SETSTATUSTEXTW
  void SetDialogOkText(const std::string& text);     // the text of control IDOK
  void SetDialogCancelText(const std::string& text); // the text of control IDCANCEL
  void SetDialogCaption(const std::string& text);    // WM_SETTEXT
  void MoveDialog(int left, int top, int width, int height);
  void GetDialogRect(RECT& rect) const; // screen coordinates; untouched when closed
  void CenterDialog();                  // on the primary screen

  // The subclassed dialog window's messages. Result is what the window
  // procedure answers.
  virtual void WndProc(TMessage& message);
  // The shell's notifications; the answer goes back to the shell.
  virtual int BrowseCallback(HWND dialog, UINT notification, LPARAM parameter);

  // The BFFCALLBACK given to the shell; data is the component.
  static int CALLBACK BrowseCallbackProc(HWND dialog, UINT notification, LPARAM parameter, LPARAM data);

private:
  // The SUBCLASSPROC installed on the dialog; reference data is the component.
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);
  void Initialize(HWND dialog);

  std::string chosenFolder_;
  std::string displayName_;
  std::string currentFolder_;
  HWND dialogHandle_ = nullptr;
  bool centerPending_ = false;
};
