// The add-modification page, on the real main window in a temporary program
// folder: the scan with its message boxes, and folders picked in the real
// shell dialog (walked with real keys and clicked from another thread),
// checked, shown and added. Every button is clicked with the mouse.

#include "Application.h"
#include "BoxWatcher.h"
#include "FolderDialogDriver.h"
#include "Immutable.h"
#include "RealInput.h"
#include "TempFolder.h"
#include "Unit1.h"
#include "UserInput.h"
#include "WideText.h"

#include "ModList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <sstream>

namespace {

using TEntries = std::vector<std::string>;

// A 16 x 16 icon file of one 32-bit image.
void WriteIconFile(const std::string& path) {
  std::string bytes;
  auto put16 = [&](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
  auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
  put16(0), put16(1), put16(1);                            // ICONDIR: an icon file, one image
  bytes += std::string{16, 16, 0, 0}, put16(1), put16(32); // ICONDIRENTRY
  put32(imageSize), put32(22);
  put32(40), put32(16), put32(32), put16(1), put16(32); // BITMAPINFOHEADER, height doubled
  for (int i = 0; i < 6; ++i) put32(0);
  for (int i = 0; i < 16 * 16; ++i) put32(0xFF2080C0); // opaque colour
  bytes.append(16 * 4, '\0');                          // AND mask: all shown
  TTempFolder::WriteFile(path, bytes);
}

// A descriptor held open with no sharing: it exists, but cannot be read.
class TLockedFile {
public:
  explicit TLockedFile(const std::string& path)
      : h_(CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr)) {}
  ~TLockedFile() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  TLockedFile(const TLockedFile&) = delete;
  TLockedFile& operator=(const TLockedFile&) = delete;
  bool Locked() const { return h_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE h_;
};

// What the lower group shows, and what it keeps.
struct TGroupState {
  std::string folder, name, version;
  HICON icon;
  TModInfo pending;
  bool addEnabled;
  bool operator==(const TGroupState& o) const {
    return folder == o.folder && name == o.name && version == o.version && icon == o.icon &&
           pending.Name == o.pending.Name && pending.Version == o.pending.Version &&
           pending.Folder == o.pending.Folder && pending.IconFile == o.pending.IconFile &&
           addEnabled == o.addEnabled;
  }
};
void PrintTo(const TGroupState& s, std::ostream* os) {
  *os << "{" << s.folder << " | " << s.name << " | " << s.version << " | icon " << s.icon << " | pending "
      << s.pending.Name << "," << s.pending.Version << "," << s.pending.Folder << "," << s.pending.IconFile
      << " | add " << s.addEnabled << "}";
}

class AddPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().SetExeName(folder / "Orvanta.exe");
    Application().SetTitle("Orvanta");
    // Games\Half-Life\hl.exe (an executable with icons), its modifications,
    // and a sibling folder of the game's.
    TTempFolder::MakeFolder(folder / "Games");
    TTempFolder::MakeFolder(game);
    ASSERT_TRUE(CopyFileTo(OwnExePath(), gamePath));
    Mod(game + "cstrike", "game \"Counter-Strike\"\r\nversion \"1.6\"\r\n");
    WriteIconFile(game + "cstrike\\game.ico");
    Mod(game + "dod", "game \"Day of Defeat\"\r\nversion \"1.3\"\r\n");
    Mod(game + "valve", "game \"Half-Life\"\r\n");
    TTempFolder::MakeFolder(game + "maps");
    Mod(folder / "Games\\other", "game \"Other Mod\"\r\n");
  }

  void TearDown() override {
    if (form) {
      Application().DestroyForms();
      form = nullptr;
    }
  }

  static void Mod(const std::string& path, const std::string& descriptor) {
    TTempFolder::MakeFolder(path);
    TTempFolder::WriteFile(path + "\\liblist.gam", descriptor);
  }

  void Start(const std::string& path) {
    form = Application().CreateForm<TForm1>();
    form->Show();
    form->LabeledEdit1->SetText(path);
    Open(1);
  }

  static void Pump() { Application().ProcessMessages(); }

  // A page opened with a click on its tab, unless it is open already.
  void Open(int page) {
    if (form->PageControl1->ActivePageIndex() == page) return;
    ASSERT_EQ(UserInput::ClickTab(form->PageControl1->TabsHandle(), page), "") << "the click on tab " << page;
    ASSERT_TRUE(UserInput::WaitUntil([&] { return form->PageControl1->ActivePageIndex() == page; }));
  }

  // A click on a button of the open page; what it does, message boxes and
  // dialogs included, is over when the click has been handled.
  static void Click(TButton* button) {
    ASSERT_EQ(UserInput::ClickOn(button->Handle(), RealInput::CentreOf(button->Handle())), "")
        << "the click on " << button->Text();
    Pump();
  }
  // "Добавить" on the add page, and "Удалить" on the launch page.
  void Add() {
    Open(1);
    Click(form->Button6);
  }
  void Remove() {
    Open(0);
    Click(form->Button7);
  }

  // "Обзор...", and the folder chosen in the shell's dialog; the message
  // boxes that follow, answered.
  std::vector<TBoxSeen> Pick(const std::string& path) {
    TBoxWatcher boxes;
    {
      auto person = TFolderDialogDriver::Choose(path);
      Open(1);
      Click(form->Button5);
      EXPECT_TRUE(person.Answered()) << "the folder dialog did not open";
    }
    return boxes.Seen();
  }

  TGroupState Group() const {
    return {form->LabeledEdit2->Text(), form->Label3->Caption(), form->Label5->Caption(),
            form->Image1->Icon(),       form->PendingMod,        form->Button6->Enabled()};
  }

  // An entry picked from the launch page's list with the mouse.
  void SelectEntry(int index) {
    Open(0);
    ASSERT_EQ(UserInput::PickEntry(form->ComboBox1->Handle(), index), "") << "the pick of entry " << index;
  }

  TEntries Listed() const { return form->ComboBox1->Items(); }
  std::string List() const {
    return TTempFolder::Exists(folder / "mods.cfg") ? TTempFolder::ReadFile(folder / "mods.cfg") : "";
  }

  TTempFolder folder;
  const std::string game = folder / "Games\\Half-Life\\";
  const std::string gamePath = game + "hl.exe";
  TForm1* form = nullptr;
};

TEST_F(AddPageTest, ThePageHoldsItsControlsInPlaceWithTheirCaptionsAndStates) {
  Start(gamePath);
  struct TPlace {
    TControl* control;
    TControl* parent;
    int left, top, width, height; // width 0: sized to its text
    std::string text;
  };
  const TPlace places[] = {
      {form->GroupBox1, form->TabSheet3, 0, 0, 387, 65, "Автоскан"},
      {form->Label1, form->GroupBox1, 168, 8, 207, 52,
       "ВНИМАНИЕ! При нажатии этой кнопки все модификации, находящиеся в папке с игрой, будут добавлены в "
       "список автоматически."},
      {form->Button4, form->GroupBox1, 16, 24, 137, 25, "Сканировать папку игры"},
      {form->GroupBox2, form->TabSheet3, 0, 65, 387, 115, "Ручное добавление"},
      {form->LabeledEdit2, form->GroupBox2, 8, 32, 273, 21, ""},
      {form->LabeledEdit2->EditLabel(), form->GroupBox2, 8, 16, 0, 0, "Папка модификации"},
      {form->Button5, form->GroupBox2, 296, 32, 75, 25, "Обзор..."},
      {form->Image1, form->GroupBox2, 16, 64, 32, 32, ""},
      {form->Label2, form->GroupBox2, 56, 64, 0, 0, "Название:"},
      {form->Label3, form->GroupBox2, 120, 64, 0, 0, "неизвестно"},
      {form->Label4, form->GroupBox2, 56, 80, 0, 0, "Версия:"},
      {form->Label5, form->GroupBox2, 120, 80, 0, 0, "неизвестно"},
      {form->Button6, form->GroupBox2, 296, 72, 75, 25, "Добавить"},
  };
  for (const TPlace& p : places) {
    EXPECT_EQ(p.control->Parent(), p.parent) << p.text;
    EXPECT_EQ(p.control->Left(), p.left) << p.text;
    EXPECT_EQ(p.control->Top(), p.top) << p.text;
    if (p.width) {
      EXPECT_EQ(p.control->Width(), p.width) << p.text;
      EXPECT_EQ(p.control->Height(), p.height) << p.text;
    }
    EXPECT_EQ(p.control->Text(), p.text);
  }
  EXPECT_TRUE(form->Label1->WordWrap());
  EXPECT_TRUE(form->Label3->AutoSize());
  EXPECT_TRUE(form->Label5->AutoSize());
  EXPECT_TRUE(form->Image1->Empty());
  EXPECT_FALSE(form->Button6->Enabled());
  EXPECT_TRUE(form->Button4->Enabled());
  EXPECT_TRUE(form->Button5->Enabled());
  EXPECT_EQ(Group(), (TGroupState{"", "неизвестно", "неизвестно", nullptr, TModInfo{}, false}));

  // The picker as the page uses it: the classic dialog with the shell's texts.
  TPFolderDialog* picker = form->PFolderDialog1;
  EXPECT_EQ(picker->Owner(), form);
  EXPECT_EQ(picker->RootFolder, sfDesktop);
  EXPECT_EQ(picker->CustomRootFolder, "");
  EXPECT_EQ(BrowseFlags(picker->BrowseOptions), 0x29u);
  EXPECT_EQ(picker->AdvancedOptions, (TAdvancedOptions{aoStandardStatusText, aoStandardOkButtonText,
                                                       aoStandardCancelButtonText, aoStandardCaption}));
  EXPECT_TRUE(picker->OkButtonEnabled);
  for (const std::string* text :
       {&picker->Title, &picker->Caption, &picker->SelectedFolder, &picker->ExpandedFolder,
        &picker->StatusText, &picker->OkButtonText, &picker->CancelButtonText})
    EXPECT_EQ(*text, "");
  EXPECT_FALSE(picker->OnInitialized || picker->OnSelectionChanged || picker->OnMessage ||
               picker->OnDestroy || picker->OnResize || picker->OnValidateFailed || picker->OnIUnknown);

  // Tab order: the scan button, then the folder, "Обзор..." and "Добавить".
  form->Button6->SetEnabled(true);
  HWND window = form->Handle();
  EXPECT_EQ(GetNextDlgTabItem(window, form->Button4->Handle(), FALSE), form->LabeledEdit2->Handle());
  EXPECT_EQ(GetNextDlgTabItem(window, form->LabeledEdit2->Handle(), FALSE), form->Button5->Handle());
  EXPECT_EQ(GetNextDlgTabItem(window, form->Button5->Handle(), FALSE), form->Button6->Handle());
}

TEST_F(AddPageTest, TheScanAddsTheGameFoldersModificationsAndSaysHowMany) {
  TTempFolder::WriteFile(folder / "mods.cfg", "[counter-strike]\r\nmodpath=cstrike\r\n");
  Start(gamePath);
  {
    TBoxWatcher boxes;
    Click(form->Button4);
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Text, "Добавлено 1 модификаций");
    EXPECT_EQ(seen[0].Caption, "Информация");
    EXPECT_EQ(seen[0].Icon, TBoxIcon::Information);
    EXPECT_EQ(seen[0].Owner, form->Handle());
  }
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "counter-strike", "Day of Defeat"}));
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), Listed());
  EXPECT_EQ(form->ComboBox1->Text(), "Half-Life") << "the launch page's text stays";

  // A game path in no folder that exists: the system's error code, then none added.
  form->LabeledEdit1->SetText(folder / "Nowhere\\hl.exe");
  TBoxWatcher boxes;
  Click(form->Button4);
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Text, "3");
  EXPECT_EQ(seen[0].Caption, "Orvanta");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::None);
  EXPECT_EQ(seen[1].Text, "Добавлено 0 модификаций");
  EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(AddPageTest, AScanStoppedByAnUnreadableDescriptorListsWhatItStored) {
  Start(gamePath);
  TBoxWatcher boxes;
  {
    TLockedFile locked(game + "dod\\liblist.gam");
    ASSERT_TRUE(locked.Locked());
    Click(form->Button4);
  }
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 1u) << "the error report, and no summary";
  EXPECT_EQ(seen[0].Caption, "Orvanta");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
  EXPECT_NE(seen[0].Text.find(game + "dod\\liblist.gam"), std::string::npos) << seen[0].Text;
  // Whichever folders came before the locked one are in the file and on the
  // list alike.
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), Listed());
}

TEST_F(AddPageTest, AnAcceptedPickIsShownAndKept) {
  struct TCase {
    std::string picked;
    TModInfo mod;
    bool icon;
  };
  const TCase cases[] = {
      {game + "cstrike", {"Counter-Strike", "1.6", "cstrike", game + "cstrike\\game.ico"}, true},
      // No game.ico: the game's own icon. A sibling of the game's folder
      // passes too: its folder, Games\, is part of the game path.
      {folder / "Games\\other", {"Other Mod", "", "other", gamePath}, true},
  };
  Start(gamePath);
  // Watched from inside the dialog: modal, owned by the main window.
  bool formEnabled = true;
  HWND dialogOwner = nullptr;
  form->PFolderDialog1->OnInitialized = [&](TObject*) {
    formEnabled = form->Enabled();
    dialogOwner = GetWindow(form->PFolderDialog1->DialogHandle(), GW_OWNER);
  };
  for (const TCase& c : cases) {
    formEnabled = true;
    dialogOwner = nullptr;
    const auto seen = Pick(c.picked);
    EXPECT_FALSE(formEnabled) << "the window takes no input while the picker is up";
    EXPECT_EQ(dialogOwner, form->Handle());
    EXPECT_TRUE(form->Enabled()) << "and takes it again afterwards";
    EXPECT_TRUE(seen.empty()) << c.picked;
    EXPECT_EQ(form->LabeledEdit2->Text(), c.picked + "\\");
    EXPECT_EQ(form->Label3->Caption(), c.mod.Name);
    EXPECT_EQ(form->Label5->Caption(), c.mod.Version) << "an empty version shows as an empty label";
    EXPECT_EQ(form->PendingMod.Name, c.mod.Name);
    EXPECT_EQ(form->PendingMod.Version, c.mod.Version);
    EXPECT_EQ(form->PendingMod.Folder, c.mod.Folder);
    EXPECT_EQ(form->PendingMod.IconFile, c.mod.IconFile);
    EXPECT_EQ(form->Image1->Empty(), !c.icon);
    EXPECT_TRUE(form->Button6->Enabled());
    EXPECT_EQ(Listed(), TEntries{"Half-Life"}) << "picking adds nothing";
  }
}

TEST_F(AddPageTest, ARefusedPickLeavesTheGroupAsItWas) {
  Mod(folder / "Elsewhere\\mod", "game \"Far Away\"\r\n");
  Mod(game + "noname", "version \"1.0\"\r\n");
  Mod(game + "blanks", "game \"   \"\r\n");
  Mod(game + "bracket", "game \"Mod [v2]\"\r\n");
  struct TCase {
    std::string gamePath, picked, message;
  };
  const std::string upperGamePath = folder.Path() + "GAMES\\HALF-LIFE\\hl.exe";
  const TCase cases[] = {
      {gamePath, game + "maps", "liblist.gam не найден!"},
      {gamePath, game.substr(0, game.size() - 1), "liblist.gam не найден!"},
      {gamePath, folder / "Elsewhere\\mod", "Модификация должна находиться в папке с игрой!"},
      // Letter case counts: the folders on disk are Games\Half-Life.
      {upperGamePath, game + "cstrike", "Модификация должна находиться в папке с игрой!"},
      {gamePath, game + "noname", "В liblist.gam не указано название модификации!"},
      {gamePath, game + "blanks", "В liblist.gam не указано название модификации!"},
      {gamePath, game + "bracket", "Название модификации не может содержать символ ]"},
  };
  Start(gamePath);
  EXPECT_TRUE(Pick(game + "dod").empty());
  const TGroupState accepted = Group();
  ASSERT_EQ(accepted.name, "Day of Defeat");
  for (const TCase& c : cases) {
    form->LabeledEdit1->SetText(c.gamePath);
    const auto seen = Pick(c.picked);
    ASSERT_EQ(seen.size(), 1u) << c.picked;
    EXPECT_EQ(seen[0].Text, c.message) << c.picked;
    EXPECT_EQ(seen[0].Caption, "Ошибка");
    EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
    EXPECT_EQ(seen[0].Owner, form->Handle());
    EXPECT_EQ(Group(), accepted) << c.picked;
  }

  // Cancelled: no message, no change.
  form->LabeledEdit1->SetText(gamePath);
  {
    TBoxWatcher boxes;
    auto person = TFolderDialogDriver::Cancel();
    Click(form->Button5);
    EXPECT_TRUE(person.Answered());
    EXPECT_TRUE(boxes.Seen().empty());
  }
  EXPECT_EQ(Group(), accepted);

  // A descriptor that cannot be read: the default error report, and the
  // group still shows the last accepted pick, its folder included.
  std::vector<TBoxSeen> seen;
  {
    TLockedFile locked(game + "cstrike\\liblist.gam");
    ASSERT_TRUE(locked.Locked());
    seen = Pick(game + "cstrike");
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Caption, "Orvanta");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
  EXPECT_NE(seen[0].Text.find(game + "cstrike\\liblist.gam"), std::string::npos) << seen[0].Text;
  EXPECT_EQ(Group(), accepted);
}

TEST_F(AddPageTest, AddingStoresAndListsThePickOnce) {
  Start(gamePath);
  form->ComboBox1->SetText("typed");
  EXPECT_TRUE(Pick(game + "cstrike").empty());
  // A path typed into the folder box is not what is added.
  form->LabeledEdit2->SetText(game + "dod\\");
  Add();
  Add();
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike"}));
  EXPECT_EQ(List(), "[Counter-Strike]\r\nmodpath=cstrike\r\nmodversion=1.6\r\nmodicon=" + game +
                        "cstrike\\game.ico\r\n");
  EXPECT_EQ(form->ComboBox1->Text(), "typed") << "the launch page's text and selection stay";
  EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 1);
  EXPECT_TRUE(form->Button6->Enabled());

  // Removed on the launch page, the same pick can be added again.
  SelectEntry(1);
  Remove();
  EXPECT_EQ(Listed(), TEntries{"Half-Life"});
  EXPECT_TRUE(form->Button6->Enabled());
  Add();
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike"}));
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), Listed());
}

TEST_F(AddPageTest, ANameAlreadyListedInAnyCaseIsNotAddedAgain) {
  Mod(game + "hl2", "game \"HALF-LIFE\"\r\n");
  Mod(game + "cs2", "game \"  counter-strike \"\r\n");
  Mod(game + "padded", "game \" Padded Mod  \"\r\n");
  Start(gamePath);
  EXPECT_TRUE(Pick(game + "cstrike").empty());
  Add();
  const std::string stored = List();

  EXPECT_TRUE(Pick(game + "hl2").empty()); // the base entry takes part
  Add();
  EXPECT_TRUE(Pick(game + "cs2").empty()); // trimmed, and letter case aside
  Add();
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike"}));
  EXPECT_EQ(List(), stored);

  // A name with blanks around it is listed trimmed, as the scan lists it,
  // so a second press finds it.
  EXPECT_TRUE(Pick(game + "padded").empty());
  EXPECT_EQ(form->Label3->Caption(), " Padded Mod  ") << "shown as read";
  Add();
  Add();
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike", "Padded Mod"}));
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), Listed());
  EXPECT_EQ(ReadModEntry(folder / "mods.cfg", "Padded Mod", gamePath).Folder, "padded");
}

TEST_F(AddPageTest, AnUnwritableListFileGivesTheErrorReportAndListsNothing) {
  TTempFolder::WriteFile(folder / "mods.cfg", "");
  Start(gamePath);
  EXPECT_TRUE(Pick(game + "cstrike").empty());
  TBoxWatcher boxes;
  {
    TImmutable locked(folder / "mods.cfg");
    Add();
  }
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Text, "Unable to write to " + folder / "mods.cfg" + ".");
  EXPECT_EQ(seen[0].Caption, "Orvanta");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
  EXPECT_EQ(Listed(), TEntries{"Half-Life"});
  EXPECT_EQ(List(), "");
}

// How the fake game was started: launch.txt beside it (UTF-8, a line each:
// the command line, the working folder, the show command, the arguments).
struct TLaunchSeen {
  std::string commandLine, workingFolder;
  TEntries args;
};

std::optional<TLaunchSeen> WaitForLaunch(const std::string& gameFolder) {
  const std::string report = gameFolder + "launch.txt";
  for (int i = 0; i < 1000 && !TTempFolder::Exists(report); ++i) Sleep(20);
  if (!TTempFolder::Exists(report)) return std::nullopt;
  std::istringstream lines(TTempFolder::ReadFile(report));
  TLaunchSeen seen;
  std::string show, arg;
  std::getline(lines, seen.commandLine);
  std::getline(lines, seen.workingFolder);
  std::getline(lines, show);
  while (std::getline(lines, arg)) seen.args.push_back(arg);
  return seen;
}

// A game folder whose name the ANSI code page lacks (Russian on an English
// Windows, Chinese on a Russian one too), with a modification of such a
// name: picked in the folder dialog, added, chosen on the launch page and
// started, the fake game gets exactly the path, parameters and working
// folder the pages show.
TEST_F(AddPageTest, AModInAGameFolderOutsideTheCodePageIsAddedAndLaunched) {
  struct TCase {
    std::string games, modFolder, modName;
  };
  const TCase cases[] = {
      {"Игры", "мод", "Контра"},
      {"游戏", "模组", "反恐精英"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.games);
    const std::string gameFolder = folder / (c.games + "\\Half-Life\\");
    const std::string modPath = gameFolder + c.modFolder;
    Mod(modPath, "game \"" + c.modName + "\"\r\nversion \"1.6\"\r\n");
    ASSERT_TRUE(CopyFileTo(BesideTests("fake_game.exe"), gameFolder + "hl.exe"));
    Start(gameFolder + "hl.exe");

    EXPECT_TRUE(Pick(modPath).empty()) << "a message box came";
    EXPECT_EQ(WindowText(form->LabeledEdit2->Handle()), modPath + "\\");
    EXPECT_EQ(WindowText(form->Label3->Handle()), c.modName);
    Add();
    EXPECT_EQ(Listed(), (TEntries{"Half-Life", c.modName}));
    EXPECT_EQ(LoadModList(folder / "mods.cfg"), Listed());
    SelectEntry(1);
    const std::string params = WindowText(form->LabeledEdit3->Handle());
    EXPECT_EQ(params, " -game " + c.modFolder);
    Open(0);
    Click(form->Button9); // "Запустить"

    const std::optional<TLaunchSeen> seen = WaitForLaunch(gameFolder);
    ASSERT_TRUE(seen) << "the game did not start";
    EXPECT_EQ(seen->args, (TEntries{"-game", c.modFolder}));
    // The program's path, its blank, and the parameters as the page shows
    // them, their own leading blank included.
    const std::string gamePath = WindowText(form->LabeledEdit1->Handle());
    EXPECT_EQ(gamePath, gameFolder + "hl.exe");
    EXPECT_EQ(seen->commandLine, "\"" + gamePath + "\" " + params);
    EXPECT_EQ(seen->workingFolder + "\\", gameFolder);

    Application().DestroyForms();
    form = nullptr;
    // The list starts afresh for the next game folder.
    DeleteFileAt(folder / "mods.cfg");
  }
}

// While the summary is up, the entries the scan stored are on the launch
// page's list already, and the search no longer holds the game folder: it
// can be renamed.
TEST_F(AddPageTest, TheSummaryComesAfterTheEntriesAreListedAndTheSearchHasEnded) {
  Start(gamePath);
  const HWND combo = form->ComboBox1->Handle();
  std::atomic<LRESULT> listedWhileUp{-1};
  std::atomic<bool> renamedWhileUp{false};
  const std::string gameFolder = game.substr(0, game.size() - 1);
  const std::string renamed = folder / "Games\\Renamed";
  TBoxWatcher boxes([&](const TBoxSeen& box) {
    if (box.Caption != "Информация") return;
    listedWhileUp = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    if (MoveFileW(Wide(gameFolder).c_str(), Wide(renamed).c_str())) {
      renamedWhileUp = true;
      MoveFileW(Wide(renamed).c_str(), Wide(gameFolder).c_str());
    }
  });
  Click(form->Button4);
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Text, "Добавлено 2 модификаций");
  EXPECT_EQ(listedWhileUp, 3) << "Half-Life and the two found, listed before the summary";
  EXPECT_TRUE(renamedWhileUp) << "the game folder could not be renamed while the summary was up";
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike", "Day of Defeat"}));
}

// A name with a tab or vertical tab at its edges: one entry, listed without
// them, found by the next scan and by the add button, and removable.
TEST_F(AddPageTest, ANameWithEdgeTabsIsOneEntryForTheScanAndTheAddButton) {
  Mod(game + "tabbed", "game \"\t Tab Mod\v\"\r\nversion \"2\"\r\n");
  Start(gamePath);
  for (const char* summary : {"Добавлено 3 модификаций", "Добавлено 0 модификаций"}) {
    TBoxWatcher boxes;
    Click(form->Button4);
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Text, summary);
  }
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike", "Day of Defeat", "Tab Mod"}));
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), Listed());

  EXPECT_TRUE(Pick(game + "tabbed").empty());
  Add();
  EXPECT_EQ(Listed().size(), 4u) << "the add button finds the scanned entry";

  SelectEntry(3);
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game tabbed");
  Remove();
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike", "Day of Defeat"}));
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), Listed());
}

// Names from a little over 500 characters up to a hostile descriptor's
// 100,000 go through the scan, a second scan, the pick and the add button,
// selection and removal.
TEST_F(AddPageTest, VeryLongNamesAreScannedPickedSelectedAndRemoved) {
  const size_t lengths[] = {520, 600, 1000, 4000, 100000};
  std::vector<std::string> names;
  for (const size_t length : lengths) {
    names.push_back(std::string(length - 5, 'L') + std::to_string(10000 + length % 10000).substr(0, 5));
    Mod(game + "long" + std::to_string(length), "game \"" + names.back() + "\"\r\nversion \"1\"\r\n");
  }
  Start(gamePath);
  for (const std::string& summary : {"Добавлено " + std::to_string(2 + names.size()) + " модификаций",
                                    std::string("Добавлено 0 модификаций")}) {
    TBoxWatcher boxes;
    Click(form->Button4);
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Text, summary);
  }
  for (const std::string& name : names) {
    const TEntries listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name.size();
  }
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), Listed());

  const std::string& longest = names.back();
  EXPECT_TRUE(Pick(game + "long100000").empty());
  EXPECT_EQ(form->Label3->Caption(), longest);
  Add();
  EXPECT_EQ(Listed().size(), 3 + names.size()) << "already listed";

  for (size_t i = 0; i < names.size(); ++i) {
    TEntries listed = Listed();
    const int index = static_cast<int>(std::find(listed.begin(), listed.end(), names[i]) - listed.begin());
    SelectEntry(index);
    EXPECT_EQ(form->ComboBox1->Text(), names[i]);
    EXPECT_EQ(form->LabeledEdit3->Text(), " -game long" + std::to_string(lengths[i]));
    Remove();
    listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), names[i]), 0);
    EXPECT_EQ(LoadModList(folder / "mods.cfg"), listed);
  }
  EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike", "Day of Defeat"}));
}

} // namespace
