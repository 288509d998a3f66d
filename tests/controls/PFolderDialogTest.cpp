// The folder picker: its pure parts (flags, CSIDL lookup, root text,
// centring arithmetic, the answers of its shell callback), and the real
// shell dialog under Wine, answered from the component's own events.

#include "Application.h"
#include "BoxWatcher.h"
#include "FolderDialogDriver.h"
#include "FolderDialogHome.h"
#include "PFolderDialog.h"
#include "TempFolder.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

// A click on a button of the dialog, handled once the dialog's loop runs.
void Press(HWND dialog, int button) {
  // The click is posted rather than sent because callers stand inside OnInitialized or OnMessage.
  // A sent WM_COMMAND would close the dialog while that handler is still working on it. wParam
  // packs the control's id with BN_CLICKED and lParam holds its window, as in a real click.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// The file-system path of a special folder, found here with the SDK's own
// CSIDL names; empty when it has none.
std::string SpecialFolderPath(int csidl) {
  LPITEMIDLIST items = nullptr;
  // Leaving here skips CoTaskMemFree, which is right because there is no item list to free on this
  // path.
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || !items) return std::string();
  wchar_t path[MAX_PATH + 1] = {};
  // The conversion fails for virtual folders such as My Computer, which have no directory behind
  // them. The result is kept in a variable so that the list, which belongs to the caller, is freed
  // on both outcomes.
  const bool found = SHGetPathFromIDListW(items, path);
  CoTaskMemFree(items);
  return found ? Utf8(path) : "";
}

std::string SystemFolder(bool windows) {
  wchar_t path[MAX_PATH] = {};
  const UINT length = windows ? GetWindowsDirectoryW(path, MAX_PATH) : GetSystemDirectoryW(path, MAX_PATH);
  // The returned length excludes the terminating null, so exactly the characters of the path are
  // converted.
  return Utf8(path, length);
}

// Gives screen coordinates; width is right minus left. The rectangle starts zeroed, so a window
// that no longer exists yields zeros and not stray values.
RECT Rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// A message that the component sent to its dialog: number, wParam, and the
// text (or number) its lParam carries.
struct TSent {
  UINT msg;
  WPARAM wParam;
  // For BFFM_ENABLEOK this holds the number as "0" or "1", and for WM_SETTEXT the fixed word
  // "caption". For the path and status messages it holds the text converted to UTF-8.
  std::string text;
  // Comparing all three fields lets a test compare whole vectors, so a missing, extra or reordered
  // message fails as surely as a wrong parameter.
  bool operator==(const TSent& o) const { return msg == o.msg && wParam == o.wParam && text == o.text; }
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of TSent.
// Without it a failed comparison would print raw bytes.
void PrintTo(const TSent& s, std::ostream* os) {
  *os << "{" << s.msg << ", " << s.wParam << ", " << s.text << "}";
}

class PFolderDialogTest : public ::testing::Test {
protected:
  // The folder names are computed by the member initialisers below, which have already run at this
  // point; here the directories themselves are created. Both must exist before a dialog can select
  // them.
  void SetUp() override {
    // The title is expected as the caption of the error reports. It is application-wide state, so
    // the tests outside this fixture that depend on it set it for themselves.
    Application().SetTitle("Orvanta");
    TTempFolder::MakeFolder(sub);
    TTempFolder::MakeFolder(lettered);
  }

  // The main window's options: the classic dialog, which selects a given
  // path under Wine.
  static void Classic(TPFolderDialog& dialog) {
    dialog.BrowseOptions = TBrowseOptions{boOnlyFileSystemAncestors, boOnlyDirectories};
  }

  // Must stay declared before sub and lettered: members are initialised in declaration order, and
  // both paths are built from it.
  TTempFolder folder;
  const std::string sub = folder / "sub";
  // A folder whose name no single code page holds.
  const std::string lettered = folder / "Игры 游戏";
  // Folders to choose: on a path where no other program adds or removes
  // folders while the dialog lists them (as tests running beside these do
  // in the temporary folder).
  const std::string system32 = SystemFolder(false);
  // A second stable folder beside system32, so that two dialogs or two successive runs can be
  // given different answers.
  const std::string windows = SystemFolder(true);
  // The path CurrentFolder should hold at the start when RootFolder is left at sfDesktop.
  const std::string desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
};

// --- Pure parts -------------------------------------------------------------

TEST(PFolderDialogFlags, BrowseValidateAlwaysPlusOneFlagPerOption) {
  // The rows stand in the order of the enumeration, which the bit check in the loop relies on for
  // its meaning: a member's position is its bit in the stored set.
  const std::pair<TBrowseOption, UINT> members[] = {
      {boOnlyComputers, BIF_BROWSEFORCOMPUTER},
      {boOnlyPrinters, BIF_BROWSEFORPRINTER},
      {boDontGobeLowDomain, BIF_DONTGOBELOWDOMAIN},
      {boOnlyFileSystemAncestors, BIF_RETURNFSANCESTORS},
      {boOnlyDirectories, BIF_RETURNONLYFSDIRS},
      {boShowStatusArea, BIF_STATUSTEXT},
      {boNewStyle, BIF_NEWDIALOGSTYLE},
      {boIncludeFiles, BIF_BROWSEINCLUDEFILES},
      {boShowEditBox, BIF_EDITBOX},
      {boNoNewFolderButton, BIF_NONEWFOLDERBUTTON},
      {boNoTranslateTargets, BIF_NOTRANSLATETARGETS},
      {boShowUsageHint, BIF_UAHINT},
  };
  // 0x20 is BIF_VALIDATE, present even for an empty set. Without that flag the shell would not
  // report a mistyped name, and OnValidateFailed would stay silent.
  EXPECT_EQ(BrowseFlags(TBrowseOptions{}), 0x20u);
  TBrowseOptions all;
  UINT allFlags = BIF_VALIDATE;
  for (const auto& [member, flag] : members) {
    EXPECT_EQ(BrowseFlags(TBrowseOptions{member}), BIF_VALIDATE | flag) << int(member);
    // The set's numeric value is fixed here independently of the shell flags. boOnlyPrinters is
    // the second member, so alone it gives 2, although its shell flag is a different number.
    EXPECT_EQ(TBrowseOptions{member}.Value(), 1u << member) << "member n is bit n";
    all.Include(member);
    allFlags |= flag;
  }
  EXPECT_EQ(BrowseFlags(all), allFlags);
  // Twelve members fill bits 0 to 11, hence 0x0FFF.
  EXPECT_EQ(all.Value(), 0x0FFF);

  TPFolderDialog fresh(nullptr);
  // The constructor's options add up as 0x20 for validation, 0x08 for ancestors, 0x01 for
  // directories and 0x40 for the new style, giving 0x69. The next line drops the new style and
  // arrives at 0x29.
  EXPECT_EQ(BrowseFlags(fresh.BrowseOptions), 0x69u);
  EXPECT_EQ(BrowseFlags(TBrowseOptions{boOnlyFileSystemAncestors, boOnlyDirectories}), 0x29u);
}

TEST(PFolderDialogFlags, EachSpecialFolderHasItsCsidl) {
  const std::pair<TSpecialFolder, int> folders[] = {
      {sfRecycleBin, CSIDL_BITBUCKET}, {sfControlPanel, CSIDL_CONTROLS},
      {sfDesktop, CSIDL_DESKTOP},      {sfDesktopDirectory, CSIDL_DESKTOPDIRECTORY},
      {sfMyComputer, CSIDL_DRIVES},    {sfFontsDirectory, CSIDL_FONTS},
      {sfNetHood, CSIDL_NETHOOD},      {sfNetworkNeighborhood, CSIDL_NETWORK},
      {sfMyDocuments, CSIDL_PERSONAL}, {sfPrinters, CSIDL_PRINTERS},
      {sfPrograms, CSIDL_PROGRAMS},    {sfRecent, CSIDL_RECENT},
      {sfSendTo, CSIDL_SENDTO},        {sfStartMenu, CSIDL_STARTMENU},
      {sfStartup, CSIDL_STARTUP},      {sfTemplates, CSIDL_TEMPLATES},
  };
  for (size_t ordinal = 0; ordinal < std::size(folders); ++ordinal) {
    // Casting the index back to the enumeration ties the row order to the declared order, so
    // swapping two members or inserting one in the middle fails here. A member appended at the end
    // needs its own row to be covered.
    EXPECT_EQ(folders[ordinal].first, static_cast<TSpecialFolder>(ordinal)) << "members in table order";
    EXPECT_EQ(SpecialFolderCsidl(folders[ordinal].first), folders[ordinal].second) << ordinal;
  }
  // These three are also pinned as plain numbers. The last two are easily confused: 18 is the
  // virtual network folder, 19 the directory of network shortcuts.
  EXPECT_EQ(SpecialFolderCsidl(sfMyComputer), 17);
  EXPECT_EQ(SpecialFolderCsidl(sfNetworkNeighborhood), 18);
  EXPECT_EQ(SpecialFolderCsidl(sfNetHood), 19);
}

// The closing backslash matters most for a bare drive: "C:" alone means the current directory on
// that drive, while "C:\" is its root. A root that already ends in one must not get a second.
TEST(PFolderDialogFlags, ACustomRootIsParsedWithOneTrailingBackslash) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Games\\Half-Life", "C:\\Games\\Half-Life\\"},
      {"C:\\Games\\Half-Life\\", "C:\\Games\\Half-Life\\"},
      {"C:\\", "C:\\"},
      {"C:", "C:\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
  };
  for (const auto& [root, parsed] : cases) EXPECT_EQ(CustomRootText(root), parsed) << root;
}

TEST(PFolderDialogFlags, CentringTruncatesTowardZero) {
  struct TCase {
    int screenWidth, screenHeight, width, height, left, top;
  };
  // Each origin is half of the screen size minus the dialog size. For 333 by 321 on 1024 by 768
  // that is 691 / 2 = 345 and 447 / 2 = 223. A dialog larger than the screen gets a negative
  // origin, as 1000 by 900 on 800 by 600 gives -100 and -150, and is not clamped to 0.
  const TCase cases[] = {
      {800, 600, 300, 400, 250, 100},  {800, 600, 803, 400, -1, 100}, // -3 / 2 is -1, not -2
      {800, 600, 801, 601, 0, 0},                                     // -1 / 2 is 0
      {1024, 768, 333, 321, 345, 223}, {800, 600, 1000, 900, -100, -150},
  };
  for (const TCase& c : cases) {
    // Integer division is what the odd negative cases depend on; replacing it with an arithmetic
    // right shift would turn the -1 for width 803 into -2.
    const POINT origin = CenteredOrigin(c.screenWidth, c.screenHeight, c.width, c.height);
    EXPECT_EQ(origin.x, c.left) << c.width;
    EXPECT_EQ(origin.y, c.top) << c.height;
  }
}

TEST(PFolderDialogConstruction, StartsWithItsDocumentedValues) {
  TPFolderDialog owner(nullptr);
  TPFolderDialog* dialog = owner.Create<TPFolderDialog>();
  EXPECT_EQ(dialog->Owner(), &owner);
  EXPECT_EQ(dialog->RootFolder, sfDesktop);
  EXPECT_EQ(dialog->CustomRootFolder, "");
  EXPECT_EQ(dialog->BrowseOptions,
            (TBrowseOptions{boOnlyFileSystemAncestors, boOnlyDirectories, boNewStyle}));
  // Four options are set by default. aoCenterWindow is not one of them, which is why the centring
  // tests have to include it themselves.
  EXPECT_EQ(dialog->AdvancedOptions.Value(), 0x0F);
  EXPECT_TRUE(dialog->OkButtonEnabled);
  // The addresses of ChosenFolder(), DisplayName() and CurrentFolder() can be taken because these
  // accessors return references. Changing them to return by value would stop this list from
  // compiling.
  for (const std::string* text : std::initializer_list<const std::string*>{
           &dialog->Title, &dialog->SelectedFolder, &dialog->StatusText, &dialog->OkButtonText,
           &dialog->CancelButtonText, &dialog->ExpandedFolder, &dialog->Caption, &dialog->ChosenFolder(),
           &dialog->DisplayName(), &dialog->CurrentFolder()})
    EXPECT_EQ(*text, "");
  EXPECT_FALSE(dialog->OnIUnknown || dialog->OnInitialized || dialog->OnSelectionChanged ||
               dialog->OnValidateFailed || dialog->OnResize || dialog->OnDestroy || dialog->OnMessage);
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(dialog->DialogHandle(), nullptr);
}

// To the shell a nonzero answer to a failed validation means keep the dialog open, so the answer
// is the opposite of canClose: a handler that sets it to false produces 1.
TEST(PFolderDialogCallback, ValidateFailedAnswersOneOnlyWhenTheHandlerKeepsTheDialogOpen) {
  Application().SetTitle("Orvanta");
  enum class THandler { None, LeavesTrue, SetsFalse, Throws };
  struct TCase {
    UINT notification;
    THandler handler;
    int answer;
    int calls;
  };
  // A handler that throws counts as one that did not object: the answer is 0 and the dialog may
  // close. With no handler the answer is 0 as well.
  const TCase cases[] = {
      {BFFM_VALIDATEFAILEDW, THandler::None, 0, 0},      {BFFM_VALIDATEFAILEDW, THandler::LeavesTrue, 0, 1},
      {BFFM_VALIDATEFAILEDW, THandler::SetsFalse, 1, 1}, {BFFM_VALIDATEFAILEDW, THandler::Throws, 0, 1},
      {BFFM_VALIDATEFAILEDA, THandler::SetsFalse, 0, 0}, // the ANSI form is not ours
  };
  // Stands before the loop so that it is already watching when the throwing row raises its error
  // boxes; its record is read after the last row.
  TBoxWatcher boxes;
  for (const TCase& c : cases) {
    TPFolderDialog dialog(nullptr);
    int calls = 0;
    if (c.handler != THandler::None)
      dialog.OnValidateFailed = [&](TObject* sender, const std::string& name, bool& canClose) {
        ++calls;
        EXPECT_EQ(sender, &dialog);
        EXPECT_EQ(name, "Игры\\нет такой 游戏");
        EXPECT_TRUE(canClose) << "CanClose starts true";
        if (c.handler == THandler::SetsFalse) canClose = false;
        // The exception must not leave BrowseCallback, since the caller in real use is the shell,
        // which cannot handle it. It has to end as an error report and an ordinary answer.
        if (c.handler == THandler::Throws) throw std::runtime_error("Неверное имя");
      };
    // What the shell hands over in each form: UTF-16, or the ANSI code page's bytes.
    const wchar_t typedWide[] = L"Игры\\нет такой 游戏";
    const char typedAnsi[] = "Igry\\net takoj";
    const LPARAM typed = c.notification == BFFM_VALIDATEFAILEDW ? reinterpret_cast<LPARAM>(typedWide)
                                                                : reinterpret_cast<LPARAM>(typedAnsi);
    // A null window is enough here: the answer to this notification comes from the handler,
    // without an open dialog.
    EXPECT_EQ(dialog.BrowseCallback(nullptr, c.notification, typed), c.answer) << int(c.handler);
    // Through the shell's entry point as well.
    EXPECT_EQ(TPFolderDialog::BrowseCallbackProc(nullptr, c.notification, typed, reinterpret_cast<LPARAM>(&dialog)),
              c.answer);
    // Each row runs twice, once directly and once through BrowseCallbackProc, which finds the
    // component in its last argument. A row with one expected call therefore counts 2.
    EXPECT_EQ(calls, 2 * c.calls);
  }
  const auto seen = boxes.Seen();
  // One throwing row times two calls makes two reports. The ASSERT form also guards the indexing
  // below.
  ASSERT_EQ(seen.size(), 2u) << "one error report for each call of the throwing handler";
  // The report closes the exception's text with a full stop that the thrown string does not have.
  EXPECT_EQ(seen[0].Text, "Неверное имя.");
  EXPECT_EQ(seen[0].Caption, "Orvanta");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
}

TEST(PFolderDialogCallback, IUnknownIsPassedOnWithoutTakingAReference) {
  IShellFolder* object = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(&object)));
  TPFolderDialog dialog(nullptr);
  IUnknown* received = nullptr;
  TObject* sender = nullptr;
  dialog.OnIUnknown = [&](TObject* s, IUnknown* p) {
    sender = s;
    received = p;
  };
  // COM has no way to ask for a reference count, so AddRef's return value less one is used as the
  // count before the call, and the Release that follows undoes the probe.
  const ULONG before = object->AddRef() - 1;
  object->Release();
  EXPECT_EQ(dialog.BrowseCallback(nullptr, BFFM_IUNKNOWN, reinterpret_cast<LPARAM>(object)), 0);
  EXPECT_EQ(received, object);
  EXPECT_EQ(sender, &dialog);
  EXPECT_EQ(object->AddRef() - 1, before) << "no reference taken or released";
  // The first Release undoes the probe just made; the second gives back the reference that
  // SHGetDesktopFolder handed out.
  object->Release();
  object->Release();

  // Numbers it does not know are answered 0 and touch nothing.
  int unknownCalls = 0;
  dialog.OnIUnknown = [&](TObject*, IUnknown*) { ++unknownCalls; };
  // 4 and 6 are the neighbours of BFFM_IUNKNOWN, which is 5. 4 is BFFM_VALIDATEFAILEDW and also
  // comes to 0 here, because this component has no OnValidateFailed handler.
  for (UINT n : {0u, 4u, 6u, 100u}) EXPECT_EQ(dialog.BrowseCallback(nullptr, n, 0), 0) << n;
  EXPECT_EQ(unknownCalls, 0);
  EXPECT_FALSE(dialog.IsOpen());
}

TEST(PFolderDialogClosed, DialogOnlyOperationsDoNothing) {
  Application().SetTitle("Orvanta");
  TPFolderDialog closed(nullptr);
  // Four different nonzero values, so that clearing the rectangle or writing any one of its fields
  // would show.
  RECT rect{1, 2, 3, 4};
  closed.GetDialogRect(rect);
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 4);
  // With no dialog there is nothing to send to: none of these reaches the
  // dialog of another component that is open meanwhile, and then the open
  // one's own caption does.
  TPFolderDialog open(nullptr);
  open.BrowseOptions = TBrowseOptions{boOnlyFileSystemAncestors, boOnlyDirectories};
  // The shell sends some of the same messages while it builds the dialog. Recording is therefore
  // switched on just for the calls made inside OnInitialized.
  bool watching = false;
  std::vector<UINT> reached;
  open.OnMessage = [&](TMessage& m) {
    if (!watching) return;
    switch (m.Msg) {
    case WM_SETTEXT:
    // Sent before a window moves or changes size, so it would reveal both MoveDialog and
    // CenterDialog. Button texts go to the buttons, which is why the OK text is compared before
    // and after instead.
    case WM_WINDOWPOSCHANGING:
    case BFFM_ENABLEOK:
    case BFFM_SETSELECTIONW:
    case BFFM_SETEXPANDED:
    case BFFM_SETSTATUSTEXTW:
      reached.push_back(m.Msg);
      break;
    default:
      break;
    }
  };
  std::string okBefore, okAfter, caption;
  RECT before{}, after{};
  bool okEnabled = false;
  open.OnInitialized = [&](TObject*) {
    HWND h = open.DialogHandle();
    okBefore = WindowText(GetDlgItem(h, IDOK));
    before = Rect(h);
    watching = true;
    closed.EnableDialogOk(false);
    closed.SetDialogSelection("C:\\");
    closed.SetDialogExpanded("C:\\");
    closed.SetDialogStatusText("x");
    closed.SetDialogOkText("x");
    closed.SetDialogCancelText("x");
    closed.SetDialogCaption("x");
    closed.MoveDialog(0, 0, 10, 10);
    closed.CenterDialog();
    // The text after << is evaluated on failure alone, that is, when reached has at least one
    // element, so reading reached[0] there is valid.
    EXPECT_TRUE(reached.empty()) << reached.size() << " messages, the first " << reached[0];
    okAfter = WindowText(GetDlgItem(h, IDOK));
    after = Rect(h);
    okEnabled = IsWindowEnabled(GetDlgItem(h, IDOK)) != FALSE;
    open.SetDialogCaption("witness"); // the witness: seen as it is sent
    caption = WindowText(h);
    // Recording stops before the click, so that nothing the shell sends while closing joins the
    // list.
    watching = false;
    Press(h, IDCANCEL);
  };
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(reached, std::vector<UINT>{WM_SETTEXT}) << "the open dialog's own caption, and nothing before it";
  EXPECT_EQ(caption, "witness");
  EXPECT_EQ(okAfter, okBefore);
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_FALSE(closed.IsOpen());
}

// --- The real dialog --------------------------------------------------------

TEST_F(PFolderDialogTest, ConfirmingStoresThePathAndDisplayNameAndCancelKeepsThem) {
  TPFolderDialog dialog(nullptr);
  Classic(dialog);
  dialog.SelectedFolder = system32;
  {
    // The driver has to exist before Execute, which blocks in the dialog's modal loop until
    // someone answers. It needs a name as well: an unnamed temporary would be destroyed at the end
    // of this line, before the dialog opens.
    auto person = TFolderDialogDriver::Choose(system32);
    ASSERT_TRUE(dialog.Execute());
  }
  EXPECT_EQ(dialog.ChosenFolder(), system32);
  const std::string name = dialog.DisplayName();
  // Compares the last eight characters, the length of "system32", so a longer display name that
  // ends in the folder's name passes too. The minimum keeps the unsigned subtraction from wrapping
  // when the name is shorter, and substr would throw on such a position.
  EXPECT_EQ(name.substr(name.size() - std::min<size_t>(name.size(), 8)), "system32") << name;
  // Without a selection handler, CurrentFolder keeps the root's path.
  EXPECT_EQ(dialog.CurrentFolder(), desktop);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(dialog.SelectedFolder, system32) << "never written";

  // Cancelled, with another root: false, the results stay, CurrentFolder
  // follows the new root.
  dialog.SelectedFolder.clear();
  // The root is changed because with sfDesktop again CurrentFolder would read the same whether or
  // not the second Execute had set it.
  dialog.RootFolder = sfFontsDirectory;
  {
    auto person = TFolderDialogDriver::Cancel();
    EXPECT_FALSE(dialog.Execute());
  }
  EXPECT_EQ(dialog.ChosenFolder(), system32);
  EXPECT_EQ(dialog.DisplayName(), name);
  EXPECT_EQ(dialog.CurrentFolder(), SpecialFolderPath(CSIDL_FONTS));
}

TEST_F(PFolderDialogTest, EventsFireInsideExecuteAndCurrentFolderFollowsEachSelectionAfterItsHandler) {
  TPFolderDialog dialog(nullptr);
  Classic(dialog);
  dialog.SelectedFolder = system32;
  TLog log;
  // Execute sets CurrentFolder to the root's path before the first selection is reported, so the
  // chain of previous paths starts at the desktop.
  std::string previous = desktop;
  dialog.OnSelectionChanged = [&](TObject* sender, const std::string& path) {
    EXPECT_EQ(sender, &dialog);
    EXPECT_TRUE(dialog.IsOpen());
    // The component updates CurrentFolder after the handler returns. A handler can thus compare
    // the old folder with the new one in path; updating first would take that away.
    EXPECT_EQ(dialog.CurrentFolder(), previous) << "still the previous path";
    previous = path;
    log.push_back("selection " + path);
  };
  dialog.OnInitialized = [&](TObject* sender) {
    EXPECT_EQ(sender, &dialog);
    log.push_back("initialized");
  };
  dialog.OnMessage = [&](TMessage& message) {
    if (message.Msg == WM_DESTROY) log.push_back("message WM_DESTROY");
  };
  dialog.OnDestroy = [&](TObject* sender) {
    EXPECT_EQ(sender, &dialog);
    // The destroy event must come while IsOpen is still true, because other handlers in these
    // tests call GetDialogRect from it, which does nothing once the dialog is closed.
    log.push_back(dialog.IsOpen() ? "destroy, still open" : "destroy, closed");
  };
  {
    auto person = TFolderDialogDriver::Choose(system32);
    ASSERT_TRUE(dialog.Execute());
  }
  EXPECT_EQ(dialog.ChosenFolder(), system32);
  EXPECT_EQ(dialog.CurrentFolder(), system32) << "the last selection, once its handler returned";
  // At least an initialisation, one selection and the two closing entries. The total is left open
  // because the shell may report more selections on the way. The check also guards the indexing
  // from the end below.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "initialized"), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "selection " + system32), log.end());
  EXPECT_EQ(log[log.size() - 2], "message WM_DESTROY");
  EXPECT_EQ(log.back(), "destroy, still open");
  EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(PFolderDialogTest, InitialisationAppliesTheSettingsInOrderAndSendsWhatEachOperationSends) {
  struct TSeen {
    std::vector<TSent> sent;
    std::string caption, ok, cancel;
    bool okEnabled = false;
  };
  // Opens and cancels one dialog and returns what was sent to it during initialisation. With
  // standard set, the default AdvancedOptions stay and the shell's own texts should win; otherwise
  // the set is emptied and the component's texts, even empty ones, should be applied.
  auto run = [&](bool standard, bool withTexts, bool okEnabled) {
    TPFolderDialog dialog(nullptr);
    Classic(dialog);
    dialog.SelectedFolder = sub;
    dialog.ExpandedFolder = folder.Path();
    dialog.OkButtonEnabled = okEnabled;
    if (!standard) dialog.AdvancedOptions = TAdvancedOptions{};
    if (withTexts) {
      dialog.StatusText = "Состояние";
      dialog.OkButtonText = "Выбрать";
      dialog.CancelButtonText = "Не надо";
      dialog.Caption = "Папка модификации";
    }
    TSeen seen;
    bool initialized = false;
    dialog.OnMessage = [&](TMessage& m) {
      // OnInitialized comes after the settings have been applied, so the record ends there and
      // leaves out what the closing click causes.
      if (initialized) return;
      switch (m.Msg) {
      case BFFM_SETSTATUSTEXTW:
      case BFFM_SETSELECTIONW:
      case BFFM_SETEXPANDED: // UTF-16 all three
        // The text is copied at once, since the sender's buffer is guaranteed only for the
        // duration of the message.
        seen.sent.push_back({m.Msg, m.WParam, Utf8(reinterpret_cast<const wchar_t*>(m.LParam))});
        break;
      case BFFM_ENABLEOK:
        seen.sent.push_back({m.Msg, m.WParam, std::to_string(m.LParam)});
        break;
      case WM_SETTEXT:
        seen.sent.push_back({m.Msg, m.WParam, "caption"});
        // Only the position of the caption message is recorded; its text is read back from the
        // window later and checked on its own.
        break;
      default:
        break;
      }
    };
    dialog.OnInitialized = [&](TObject*) {
      initialized = true;
      // The shell enables OK itself when the selection moves; of a run of
      // BFFM_ENABLEOK the last is ours.
      std::vector<TSent> ours;
      // Drops each BFFM_ENABLEOK that is directly followed by another. With the shell's 1 and then
      // the component's 0 after a selection, only the 0 remains. The test of i + 1 keeps the last
      // element from looking past the end.
      for (size_t i = 0; i < seen.sent.size(); ++i)
        if (!(seen.sent[i].msg == BFFM_ENABLEOK && i + 1 < seen.sent.size() &&
              seen.sent[i + 1].msg == BFFM_ENABLEOK))
          ours.push_back(seen.sent[i]);
      seen.sent = ours;
      HWND h = dialog.DialogHandle();
      // Everything is read here because the settings are in place and the window still exists;
      // once Execute has returned there is nothing left to read.
      seen.caption = WindowText(h);
      seen.ok = WindowText(GetDlgItem(h, IDOK));
      seen.cancel = WindowText(GetDlgItem(h, IDCANCEL));
      seen.okEnabled = IsWindowEnabled(GetDlgItem(h, IDOK)) != FALSE;
      Press(h, IDCANCEL);
    };
    EXPECT_FALSE(dialog.Execute());
    return seen;
  };

  const TSeen shell = run(true, true, true);
  EXPECT_FALSE(shell.caption.empty());
  EXPECT_FALSE(shell.ok.empty());
  EXPECT_FALSE(shell.cancel.empty());
  EXPECT_TRUE(shell.okEnabled);
  // wParam 1 tells the shell that lParam is a path and not an item list. Neither a status message
  // nor a WM_SETTEXT appears, although the component had both texts set.
  EXPECT_EQ(shell.sent,
            (std::vector<TSent>{
                {BFFM_SETSELECTIONW, 1, sub}, {BFFM_ENABLEOK, 0, "1"}, {BFFM_SETEXPANDED, 1, folder.Path()}}))
      << "the standard texts stay the shell's";

  const TSeen own = run(false, true, false);
  EXPECT_EQ(own.caption, "Папка модификации");
  EXPECT_EQ(own.ok, "Выбрать");
  EXPECT_EQ(own.cancel, "Не надо");
  EXPECT_FALSE(own.okEnabled);
  // OK is set after the selection for a reason: the shell enables the button itself when the
  // selection moves, so the opposite order would lose the 0.
  EXPECT_EQ(own.sent, (std::vector<TSent>{{BFFM_SETSELECTIONW, 1, sub},
                                          {BFFM_ENABLEOK, 0, "0"},
                                          {BFFM_SETSTATUSTEXTW, 0, "Состояние"},
                                          {WM_SETTEXT, 0, "caption"},
                                          {BFFM_SETEXPANDED, 1, folder.Path()}}));

  // Empty texts are applied too, and blank the shell's.
  const TSeen blank = run(false, false, true);
  // Unlike an empty folder, which is skipped, an empty text is a setting like any other as long as
  // the standard text is not asked for.
  EXPECT_EQ(blank.caption, "");
  EXPECT_EQ(blank.ok, "");
  EXPECT_EQ(blank.cancel, "");
  EXPECT_EQ(blank.sent, (std::vector<TSent>{{BFFM_SETSELECTIONW, 1, sub},
                                            {BFFM_ENABLEOK, 0, "1"},
                                            {BFFM_SETSTATUSTEXTW, 0, ""},
                                            {WM_SETTEXT, 0, "caption"},
                                            {BFFM_SETEXPANDED, 1, folder.Path()}}));
}

TEST_F(PFolderDialogTest, EmptySelectedAndExpandedFoldersSendNothing) {
  TPFolderDialog dialog(nullptr);
  Classic(dialog);
  std::vector<UINT> sent;
  dialog.OnMessage = [&](TMessage& m) {
    if (m.Msg == BFFM_SETSELECTIONW || m.Msg == BFFM_SETEXPANDED) sent.push_back(m.Msg);
  };
  dialog.OnInitialized = [&](TObject*) {
    // Emptiness is covered twice: SelectedFolder and ExpandedFolder are empty during
    // initialisation, and here the operations are called with empty paths directly. Neither may
    // send a message, since an empty path names no folder.
    dialog.SetDialogSelection("");
    dialog.SetDialogExpanded("");
    dialog.SetDialogExpanded(sub); // the witness: a path is sent as it is asked for
    Press(dialog.DialogHandle(), IDCANCEL);
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(sent, std::vector<UINT>{BFFM_SETEXPANDED}) << "only the witness";
}

TEST_F(PFolderDialogTest, TheBrowseFlagsReachTheShell) {
  // The new style is a resizable dialog; the main window's options give the
  // classic fixed one.
  for (const bool fresh : {true, false}) {
    TPFolderDialog dialog(nullptr);
    if (!fresh) Classic(dialog);
    LONG style = 0;
    dialog.OnInitialized = [&](TObject*) {
      style = GetWindowLongW(dialog.DialogHandle(), GWL_STYLE);
      Press(dialog.DialogHandle(), IDCANCEL);
    };
    EXPECT_FALSE(dialog.Execute());
    // WS_THICKFRAME is the sizing border. The untouched component still has boNewStyle from its
    // constructor, so it should have the border, and the classic one should not.
    EXPECT_EQ((style & WS_THICKFRAME) != 0, fresh) << std::hex << style;
  }
}

TEST_F(PFolderDialogTest, TheRootIsTheSpecialFolderOrTheCustomPath) {
  // Returns the root's path as the component resolved it. No selection handler is assigned, so
  // CurrentFolder is not moved on by the shell's selections.
  auto currentAfter = [](TPFolderDialog& dialog) {
    // Needed because a false Execute alone would not tell a cancelled dialog from one that did not
    // open.
    bool opened = false;
    dialog.OnInitialized = [&](TObject*) {
      opened = true;
      Press(dialog.DialogHandle(), IDCANCEL);
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(opened) << "the dialog opens whatever the root";
    return dialog.CurrentFolder();
  };
  const std::pair<TSpecialFolder, int> folders[] = {
      {sfDesktop, CSIDL_DESKTOP},      {sfDesktopDirectory, CSIDL_DESKTOPDIRECTORY},
      {sfMyComputer, CSIDL_DRIVES},    {sfFontsDirectory, CSIDL_FONTS},
      {sfMyDocuments, CSIDL_PERSONAL}, {sfPrograms, CSIDL_PROGRAMS},
      {sfRecent, CSIDL_RECENT},        {sfSendTo, CSIDL_SENDTO},
      {sfStartMenu, CSIDL_STARTMENU},  {sfStartup, CSIDL_STARTUP},
      {sfTemplates, CSIDL_TEMPLATES},
  };
  // For sfMyComputer the expected path is empty, because SpecialFolderPath finds no directory
  // behind the virtual folder. The remaining rows compare with the directory the shell names.
  for (const auto& [member, csidl] : folders) {
    TPFolderDialog dialog(nullptr);
    Classic(dialog);
    dialog.RootFolder = member;
    EXPECT_EQ(currentAfter(dialog), SpecialFolderPath(csidl)) << int(member);
  }

  // A custom root wins over RootFolder, with or without its backslash; one
  // that does not parse leaves the whole namespace and no path.
  const std::string root = folder.Path().substr(0, folder.Path().size() - 1);
  const std::pair<std::string, std::string> customs[] = {
      {root, root}, {root + "\\", root}, {sub, sub}, {folder / "missing", ""}, {"Q:\\no such drive", ""}};
  for (const auto& [custom, current] : customs) {
    TPFolderDialog dialog(nullptr);
    Classic(dialog);
    // A different special root is set on purpose. The empty result for a path that does not parse
    // then shows that the component does not fall back to RootFolder.
    dialog.RootFolder = sfFontsDirectory;
    dialog.CustomRootFolder = custom;
    EXPECT_EQ(currentAfter(dialog), current) << custom;
  }
}

// Under Wine the shell initialises COM for its dialog itself, so what this
// can tell is that each initialisation is paired with its release.
TEST_F(PFolderDialogTest, ComIsInitialisedForTheDialogAndLeftAsItWasFound) {
  TPFolderDialog dialog(nullptr);
  Classic(dialog);
  // Starts as a failure code, so the check below cannot pass if the handler did not run.
  HRESULT inside = E_FAIL;
  dialog.OnInitialized = [&](TObject*) {
    // S_FALSE means that COM was already initialised on this thread. Even then the call adds to
    // the count and needs its own CoUninitialize, or the probe itself would spoil the later check.
    inside = CoInitialize(nullptr);
    CoUninitialize();
    Press(dialog.DialogHandle(), IDCANCEL);
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(inside, S_FALSE) << "already initialised by Execute";
  // S_OK is returned for the first initialisation on a thread, so it shows that the count was back
  // at zero. An initialisation left over from anything that ran earlier on this thread would give
  // S_FALSE.
  const HRESULT after = CoInitialize(nullptr);
  CoUninitialize();
  EXPECT_EQ(after, S_OK) << "Execute left COM as it found it";
}

TEST_F(PFolderDialogTest, TheDialogIsCentredOnceWhenFirstShownWhileCenterWindowIsSet) {
  // The toggles change the option after Execute has started but before the dialog is shown, which
  // tells whether it is read at showing time or copied at the start.
  enum class TToggle { Keep, AddAtInit, RemoveAtInit };
  struct TCase {
    bool center;
    TToggle toggle;
    bool centred;
  };
  const TCase cases[] = {{true, TToggle::Keep, true},
                         {false, TToggle::Keep, false},
                         {false, TToggle::AddAtInit, true}, // as the option stands when shown
                         {true, TToggle::RemoveAtInit, false}};
  for (const TCase& c : cases) {
    TPFolderDialog dialog(nullptr);
    Classic(dialog);
    if (c.center) dialog.AdvancedOptions.Include(aoCenterWindow);
    bool initialized = false;
    // Counted by the last term of the condition in OnMessage, so it rises only after
    // initialisation and for WM_SHOWWINDOW with wParam 1. The click is posted at the first such
    // message.
    int shows = 0;
    RECT atDestroy{};
    dialog.OnInitialized = MoveHomeWhenInitialised(dialog, initialized, [&] {
      if (c.toggle == TToggle::AddAtInit) dialog.AdvancedOptions.Include(aoCenterWindow);
      if (c.toggle == TToggle::RemoveAtInit) dialog.AdvancedOptions.Exclude(aoCenterWindow);
    });
    dialog.OnMessage = [&](TMessage& m) {
      // Closed once the dialog has really been shown.
      if (initialized && m.Msg == WM_SHOWWINDOW && m.WParam == 1 && ++shows == 1)
        Press(dialog.DialogHandle(), IDCANCEL);
    };
    // The last moment at which the position can be read: after Execute returns, GetDialogRect
    // would leave the rectangle as it was.
    dialog.OnDestroy = [&](TObject*) { dialog.GetDialogRect(atDestroy); };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(shows, 1);
    const int width = atDestroy.right - atDestroy.left;
    const int height = atDestroy.bottom - atDestroy.top;
    const POINT centre =
        CenteredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), width, height);
    // The uncentred dialog is expected at the corner 0, 0 and not where the shell would place it,
    // so the two outcomes have fixed, different coordinates.
    const POINT expected = c.centred ? centre : POINT{0, 0};
    EXPECT_EQ(atDestroy.left, expected.x) << c.center << int(c.toggle);
    EXPECT_EQ(atDestroy.top, expected.y) << c.center << int(c.toggle);
  }
}

TEST_F(PFolderDialogTest, ShowWindowCentresOnlyWithWParamOneAndOnlyOnce) {
  TPFolderDialog dialog(nullptr);
  Classic(dialog);
  dialog.AdvancedOptions.Include(aoCenterWindow);
  std::vector<POINT> corners;
  bool initialized = false;
  dialog.OnInitialized = [&](TObject*) {
    HWND h = dialog.DialogHandle();
    // Puts the dialog in the corner at its present size, so that a later centring shows as a
    // change of position.
    auto moveHome = [&] {
      const RECT r = Rect(h);
      dialog.MoveDialog(0, 0, r.right - r.left, r.bottom - r.top);
    };
    auto corner = [&] {
      const RECT r = Rect(h);
      corners.push_back({r.left, r.top});
    };
    moveHome();
    SendMessageW(h, WM_SHOWWINDOW, 0, 0); // being hidden: no centring, still pending
    corner();
    SendMessageW(h, WM_SHOWWINDOW, 2, 0); // not exactly 1
    corner();
    SendMessageW(h, WM_SHOWWINDOW, 1, 0);
    corner();
    // The dialog goes back to the corner after it was centred; otherwise a second centring would
    // land on the same spot and go unnoticed.
    moveHome();
    SendMessageW(h, WM_SHOWWINDOW, 1, 0); // done once already
    corner();
    // Set last, because the messages sent above also carry wParam 1 and would otherwise post the
    // closing click from OnMessage before the real showing.
    initialized = true;
  };
  dialog.OnMessage = [&](TMessage& m) {
    if (initialized && m.Msg == WM_SHOWWINDOW && m.WParam == 1) Press(dialog.DialogHandle(), IDCANCEL);
  };
  RECT atDestroy{};
  dialog.OnDestroy = [&](TObject*) { dialog.GetDialogRect(atDestroy); };
  EXPECT_FALSE(dialog.Execute());
  const POINT centre = CenteredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                      atDestroy.right - atDestroy.left, atDestroy.bottom - atDestroy.top);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_EQ(corners[0].x, 0);
  EXPECT_EQ(corners[1].x, 0);
  EXPECT_EQ(corners[2].x, centre.x);
  EXPECT_EQ(corners[2].y, centre.y);
  EXPECT_EQ(corners[3].x, 0);
  EXPECT_EQ(atDestroy.left, 0) << "the real showing does not centre again";
  EXPECT_EQ(atDestroy.top, 0);
}

TEST_F(PFolderDialogTest, OnMessageCanChangeTheMessageButNotAnswerIt) {
  TPFolderDialog dialog(nullptr);
  Classic(dialog);
  const UINT kRenamed = WM_APP + 7;
  const UINT kDisableOk = WM_APP + 5;
  int resizes = 0;
  bool renameSize = true;
  dialog.OnResize = [&](TObject* sender) {
    EXPECT_EQ(sender, &dialog);
    ++resizes;
  };
  dialog.OnMessage = [&](TMessage& m) {
    // The component looks at the number after the handler has run, so a renamed WM_SIZE does not
    // count as a resize and OnResize stays silent.
    if (m.Msg == WM_SIZE && renameSize) m.Msg = kRenamed;
    // Another number, with other parameters, reaches the dialog's own
    // procedure: here BFFM_ENABLEOK with 0, which disables OK.
    if (m.Msg == kDisableOk) {
      // The message is sent with lParam 1, which as BFFM_ENABLEOK would enable the button. A
      // disabled button therefore proves that both changes, number and parameter, were passed on.
      m.Msg = BFFM_ENABLEOK;
      m.LParam = 0;
    }
    if (m.Msg == WM_GETTEXTLENGTH) m.Result = 777; // overwritten by the real answer
  };
  LRESULT length = 0;
  // Starts at -1 so that the expected 0 cannot come from a handler that did not run.
  int resizesRenamed = -1;
  bool okEnabled = true;
  dialog.OnInitialized = [&](TObject*) {
    HWND h = dialog.DialogHandle();
    RECT r = Rect(h);
    dialog.MoveDialog(r.left, r.top, r.right - r.left + 20, r.bottom - r.top + 20);
    resizesRenamed = resizes;
    renameSize = false;
    // Grows by 40 where the first call grew by 20. The same size again would cause no WM_SIZE, and
    // OnResize would have nothing to answer.
    dialog.MoveDialog(r.left, r.top, r.right - r.left + 40, r.bottom - r.top + 40);
    SendMessageW(h, kDisableOk, 0, 1);
    okEnabled = IsWindowEnabled(GetDlgItem(h, IDOK)) != FALSE;
    length = SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
    // WM_GETTEXTLENGTH counts UTF-16 units here, so the caption is converted back to wide text
    // before its size is compared; its UTF-8 byte count may differ.
    EXPECT_EQ(static_cast<size_t>(length), Wide(WindowText(h)).size());
    Press(h, IDCANCEL);
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(resizesRenamed, 0) << "WM_SIZE renamed: no OnResize";
  EXPECT_GE(resizes, 1) << "WM_SIZE as it is: OnResize";
  EXPECT_FALSE(okEnabled) << "the changed number and parameter reached the dialog";
  EXPECT_NE(length, 777);
}

TEST_F(PFolderDialogTest, TwoComponentsEachServeTheirOwnDialog) {
  TPFolderDialog outer(nullptr);
  TPFolderDialog inner(nullptr);
  Classic(outer);
  Classic(inner);
  outer.SelectedFolder = system32;
  inner.SelectedFolder = windows;
  TLog outerLog, innerLog;
  outer.OnMessage = [&](TMessage& m) {
    if (m.Msg == WM_SETTEXT) outerLog.push_back("settext");
  };
  inner.OnMessage = [&](TMessage& m) {
    if (m.Msg == WM_SETTEXT) innerLog.push_back("settext");
  };
  // The sender is turned into a word in the log, so an event delivered with the wrong component
  // shows up as "resize of another" at the end.
  outer.OnResize = [&](TObject* s) { outerLog.push_back(s == &outer ? "resize" : "resize of another"); };
  inner.OnResize = [&](TObject* s) { innerLog.push_back(s == &inner ? "resize" : "resize of another"); };
  HWND innerWindow = nullptr;
  std::string outerCaption;
  RECT outerRect{};
  bool outerOkEnabled = false;
  inner.OnInitialized = [&](TObject*) {
    innerWindow = inner.DialogHandle();
    EXPECT_TRUE(outer.IsOpen());
    EXPECT_NE(innerWindow, outer.DialogHandle());
    inner.SetDialogCaption("inner");
  };
  // The outer dialog is shown only after its initialisation, where the
  // inner one runs: each person below finds the one dialog on screen.
  std::optional<TFolderDialogDriver> outerPerson;
  // Runs a second dialog to its end inside the first one's initialisation, with the first as its
  // parent. A single shared handle or window procedure state would mix the two up here.
  outer.OnInitialized = [&](TObject*) {
    HWND h = outer.DialogHandle();
    outerCaption = WindowText(h);
    {
      auto innerPerson = TFolderDialogDriver::Choose(windows);
      ASSERT_TRUE(inner.Execute(h));
    }
    EXPECT_FALSE(inner.IsOpen());
    // The closed inner component's operations touch nothing, not even the
    // dialog that is still open.
    RECT untouched{7, 7, 7, 7};
    inner.GetDialogRect(untouched);
    EXPECT_EQ(untouched.left, 7);
    const RECT before = Rect(h);
    // Each call would leave a trace on the outer dialog: in its caption, rectangle or OK button,
    // or as an extra "settext" in outerLog.
    inner.SetDialogCaption("late");
    inner.SetDialogOkText("late");
    inner.SetDialogCancelText("late");
    inner.SetDialogStatusText("late");
    inner.SetDialogSelection(folder.Path());
    inner.SetDialogExpanded(folder.Path());
    inner.EnableDialogOk(false);
    inner.MoveDialog(0, 0, 100, 100);
    inner.CenterDialog();
    outerCaption = WindowText(h);
    outerRect = Rect(h);
    EXPECT_EQ(outerRect.left, before.left);
    EXPECT_EQ(outerRect.right, before.right);
    outerOkEnabled = IsWindowEnabled(GetDlgItem(h, IDOK)) != FALSE;
    // The outer dialog is still subclassed and still ours.
    outer.MoveDialog(before.left, before.top, before.right - before.left + 10,
                     before.bottom - before.top + 10);
    outer.SetDialogCaption("outer");
    // Created only now, so that it cannot answer the inner dialog, and kept outside the handler
    // because the outer dialog is answered after this handler has returned.
    outerPerson.emplace(TFolderDialogDriver::TAnswer::Ok, system32);
  };
  ASSERT_TRUE(outer.Execute());
  EXPECT_EQ(inner.ChosenFolder(), windows);
  EXPECT_EQ(outer.ChosenFolder(), system32);
  EXPECT_NE(outerCaption, "late");
  EXPECT_NE(outerCaption, "");
  EXPECT_TRUE(outerOkEnabled);
  // Each saw its own caption and no other: "inner" and "outer" once each.
  EXPECT_EQ(std::count(innerLog.begin(), innerLog.end(), "settext"), 1);
  // Exactly one, because the default options keep the shell's caption and initialisation sends no
  // WM_SETTEXT of its own. A stray "late" would make it two.
  EXPECT_EQ(std::count(outerLog.begin(), outerLog.end(), "settext"), 1);
  EXPECT_NE(std::find(outerLog.begin(), outerLog.end(), "resize"), outerLog.end());
  EXPECT_EQ(std::find(outerLog.begin(), outerLog.end(), "resize of another"), outerLog.end());
  EXPECT_EQ(std::find(innerLog.begin(), innerLog.end(), "resize of another"), innerLog.end());
  EXPECT_FALSE(IsWindow(innerWindow));
}

TEST_F(PFolderDialogTest, AThrowingHandlerGivesTheErrorReportAndTheDialogGoesOn) {
  enum class TKind { Initialized, SelectionChanged, Message, Resize, Destroy };
  const std::pair<TKind, const char*> kinds[] = {{TKind::Initialized, "initialized"},
                                                 {TKind::SelectionChanged, "selection"},
                                                 {TKind::Message, "message"},
                                                 {TKind::Resize, "resize"},
                                                 {TKind::Destroy, "destroy"}};
  for (const auto& [kind, name] : kinds) {
    TBoxWatcher boxes;
    TPFolderDialog dialog(nullptr);
    Classic(dialog);
    dialog.SelectedFolder = system32;
    int destroys = 0;
    bool thrown = false;
    // Throws the first time only, since a handler such as OnSelectionChanged may run several times
    // and one report is expected. The flag is set before the throw, which leaves the function.
    // Holding the name as std::string makes the joining with the literal work.
    auto throwOnce = [&, name = std::string(name)] {
      if (thrown) return;
      thrown = true;
      throw std::runtime_error("Сбой: " + name);
    };
    dialog.OnInitialized = [&](TObject*) {
      HWND h = dialog.DialogHandle();
      // A deliberate change of size gives OnResize a message to react to in this case, since the
      // classic dialog has no border to drag.
      if (kind == TKind::Resize) {
        const RECT r = Rect(h);
        dialog.MoveDialog(r.left, r.top, r.right - r.left + 10, r.bottom - r.top + 10);
      }
      if (kind == TKind::Initialized) throwOnce();
    };
    std::vector<std::string> currents; // CurrentFolder as each selection handler saw it
    if (kind == TKind::SelectionChanged)
      dialog.OnSelectionChanged = [&](TObject*, const std::string&) {
        // Recorded before the throw, so that the first entry exists even though its handler does
        // not finish.
        currents.push_back(dialog.CurrentFolder());
        throwOnce();
      };
    if (kind == TKind::Resize) dialog.OnResize = [&](TObject*) { throwOnce(); };
    if (kind == TKind::Message)
      dialog.OnMessage = [&](TMessage& m) {
        // The change made before the throw is undone: WM_DESTROY still
        // reaches OnDestroy and the dialog.
        if (m.Msg == WM_DESTROY) {
          // If the component kept this change, the dialog would receive WM_NULL, OnDestroy would
          // not fire, and destroys would stay 0. The original message therefore has to be restored
          // when the handler throws.
          m.Msg = WM_NULL;
          throwOnce();
        }
      };
    dialog.OnDestroy = [&](TObject*) {
      ++destroys;
      if (kind == TKind::Destroy) throwOnce();
    };
    {
      auto person = TFolderDialogDriver::Choose(system32);
      // Execute returns true as usual: the exception neither escapes to the caller nor closes the
      // dialog early, and the choice still goes through.
      EXPECT_TRUE(dialog.Execute()) << name;
    }
    EXPECT_EQ(dialog.ChosenFolder(), system32) << name;
    EXPECT_EQ(destroys, 1) << name;
    EXPECT_TRUE(thrown) << name;
    if (kind == TKind::SelectionChanged) {
      // The first handler threw, so its path never became current.
      ASSERT_FALSE(currents.empty());
      // With two or more selections, the second handler must still see the desktop, because the
      // path of the first was not stored. With a single one, CurrentFolder itself must still be
      // the desktop after Execute.
      EXPECT_EQ(currents.size() > 1 ? currents[1] : dialog.CurrentFolder(), desktop);
    }
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u) << name;
    EXPECT_EQ(seen[0].Text, "Сбой: " + std::string(name) + ".");
    EXPECT_EQ(seen[0].Caption, "Orvanta");
    EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
  }
}

TEST_F(PFolderDialogTest, APersonCanChooseAFolderInTheDialog) {
  // Driven from outside, as the main window's component is: no events. The
  // person walks the tree from where the dialog starts, down from the
  // desktop or up from the folder it shows, and clicks OK.
  struct TCase {
    std::string start, chosen;
  };
  // Each start is the folder chosen in the row before, and the last choice has a name outside any
  // single code page. One component serves all rows, so this also covers running Execute again
  // after it has closed.
  const TCase cases[] = {{"", system32}, {system32, windows}, {windows, sub}, {sub, lettered}};
  TPFolderDialog dialog(nullptr);
  Classic(dialog);
  for (const TCase& c : cases) {
    dialog.SelectedFolder = c.start;
    {
      auto person = TFolderDialogDriver::Choose(c.chosen);
      EXPECT_TRUE(dialog.Execute()) << c.chosen;
      // Confirms that the driver gave the answer; the result of Execute alone would not say who
      // closed the dialog.
      EXPECT_TRUE(person.Answered());
    }
    EXPECT_EQ(dialog.ChosenFolder(), c.chosen);
  }
  {
    auto person = TFolderDialogDriver::Cancel();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(person.Answered());
  }
  // The cancelled run leaves the result of the last confirmed row in place.
  EXPECT_EQ(dialog.ChosenFolder(), lettered);
}

} // namespace
