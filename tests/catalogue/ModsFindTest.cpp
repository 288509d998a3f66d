// The scan on real folders.

#include "Errors.h"
#include "ModList.h"
#include "ModsFind.h"
#include "TempFolder.h"
#include "TextCoding.h"
#include "Utf.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <stdexcept>

namespace {

using TEntries = std::vector<std::string>;

// The messages as the user would see them: kind, caption, text.
class TRecorder : public IScanReporter {
public:
  // Only Show is overridden; reports of single entries go to the interface's own Added, so Shown
  // holds messages alone.
  void Show(const TScanMessage& message) override {
    // Any other kind becomes "?", which matches no expected text and so fails the comparison.
    const char* kind = message.Kind == TScanMessageKind::Plain         ? "plain"
                       : message.Kind == TScanMessageKind::Information ? "information"
                                                                        : "?";
    Shown.push_back(std::string(kind) + " | " + message.Caption + " | " + message.Text);
  }
  std::vector<std::string> Shown;
};

// The wording is the same for any count, so the expected texts for 0, 1 and 2 differ only in the
// number.
std::string Summary(int count) {
  return "information | Информация | Добавлено " + std::to_string(count) + " модификаций";
}

void MakeModWithDescriptor(const std::string& folder, const std::string& descriptor) {
  TTempFolder::MakeFolder(folder);
  TTempFolder::WriteFile(folder + "\\liblist.gam", descriptor);
}

// The name goes between the quotes unchanged, so blanks and tabs at its edges reach the scan. A
// quote inside it would end the value early.
void MakeMod(const std::string& folder, const std::string& name) {
  MakeModWithDescriptor(folder, "game \"" + name + "\"\r\nversion \"1.0\"\r\n");
}

void SetAttributes(const std::string& path, DWORD attributes) {
  const std::wstring wide = Wide(path);
  // The attribute is read back after it is set, so a test never goes on with a folder that was not
  // really marked.
  if (!SetFileAttributesW(wide.c_str(), attributes) || !(GetFileAttributesW(wide.c_str()) & attributes))
    throw std::runtime_error("cannot mark " + path);
}

// The folder's entries in the order the system yields them, without "." and "..".
std::vector<std::string> SearchOrder(const std::string& folder) {
  // Tests use this to learn which folder the scan will meet first, instead of assuming that names
  // come sorted.
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  // The asterisk is appended directly, so the folder must end in a backslash, as TGameFolder::Game
  // does. A search that can't start gives an empty list.
  const HANDLE search = FindFirstFileW(Wide(folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Utf8(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// The list file's text, in whichever encoding it was written.
std::string ListText(const std::string& path) { return DecodeText(TTempFolder::ReadFile(path), false).Text; }

// A game folder beside the list file, which starts missing.
struct TGameFolder {
  // Members are initialised in the order they are declared, and the order is needed: Game is built
  // from Root, GamePath from Game, and ListPath from Root. Root also goes last when the struct is
  // destroyed.
  TTempFolder Root;
  std::string Game;
  std::string GamePath = Game + "hl.exe";
  std::string ListPath = Root / "mods.cfg";
  // Game keeps its trailing backslash, so tests append a name to it directly: Game + "valve" is a
  // folder inside it. The list file lies in Root, outside the folder that is scanned.
  explicit TGameFolder(const std::string& gameFolder = "Half-Life") : Game(Root / (gameFolder + "\\")) {
    TTempFolder::MakeFolder(Game);
    // The file makes the game folder hold an entry that is not a folder, which SearchOrder returns
    // too.
    TTempFolder::WriteFile(GamePath, "MZ");
  }
};

// Each entry but examplemod fails for a reason of its own: valve by its name, maps for lack of a
// descriptor, two by their attributes, and readme.txt because it is a file. The summary must count
// 1.
TEST(ModsFind, AddsTheVisibleModificationsOtherThanValve) {
  TGameFolder g;
  MakeMod(g.Game + "examplemod", "Example Mod");
  MakeMod(g.Game + "valve", "Half-Life");
  TTempFolder::MakeFolder(g.Game + "maps");
  TTempFolder::WriteFile(g.Game + "maps\\c1a0.bsp", "");
  MakeMod(g.Game + "hiddenmod", "Hidden Mod");
  SetAttributes(g.Game + "hiddenmod", FILE_ATTRIBUTE_HIDDEN);
  MakeMod(g.Game + "systemmod", "System Mod");
  SetAttributes(g.Game + "systemmod", FILE_ATTRIBUTE_SYSTEM);
  TTempFolder::WriteFile(g.Game + "readme.txt", "");

  TEntries entries{"Half-Life"};
  TRecorder recorder;
  ModsFind(g.GamePath, g.ListPath, entries, recorder);

  EXPECT_EQ(entries, (TEntries{"Half-Life", "Example Mod"}));
  // The icon is the game path because examplemod has no game.ico.
  EXPECT_EQ(TTempFolder::ReadFile(g.ListPath),
            "[Example Mod]\r\nmodpath=examplemod\r\nmodversion=1.0\r\nmodicon=" + g.GamePath + "\r\n");
  EXPECT_EQ(recorder.Shown, TEntries{Summary(1)});
}

TEST(ModsFind, TheSummaryIsInUtf8) {
  TGameFolder g;
  TEntries entries{"Half-Life"};
  TRecorder recorder;
  ModsFind(g.GamePath, g.ListPath, entries, recorder);
  // ASSERT ends the test here if nothing was shown, so that element 0 below exists.
  ASSERT_EQ(recorder.Shown.size(), 1u);
  // "information | " then "Информация | Добавлено 0 модификаций" as UTF-8 bytes,
  // spelt out so that the source's own coding cannot hide a wrong one.
  EXPECT_EQ(recorder.Shown[0].substr(14),
            "\xd0\x98\xd0\xbd\xd1\x84\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0\xd1\x86\xd0\xb8\xd1\x8f | "
            "\xd0\x94\xd0\xbe\xd0\xb1\xd0\xb0\xd0\xb2\xd0\xbb\xd0\xb5\xd0\xbd\xd0\xbe 0 "
            "\xd0\xbc\xd0\xbe\xd0\xb4\xd0\xb8\xd1\x84\xd0\xb8\xd0\xba\xd0\xb0\xd1\x86\xd0\xb8\xd0\xb9");
}

// A game folder, and a modification's folder in it, named in letters the
// ANSI code page may lack: the modification is found, and the list file
// holds its folder and the game path as they are.
TEST(ModsFind, FindsModificationsInFoldersOfAnyLetters) {
  // The letters come from two scripts and stand in the game path as well as in the modification's
  // folder, so both the search and the stored values have to carry them.
  const struct {
    const char* GameFolder;
    const char* ModFolder;
  } cases[] = {{"Игры", "мод"}, {"游戏", "模组"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.GameFolder);
    TGameFolder g(c.GameFolder);
    MakeMod(g.Game + c.ModFolder, "Example Mod");
    TEntries entries{"Half-Life"};
    TRecorder recorder;
    ModsFind(g.GamePath, g.ListPath, entries, recorder);
    EXPECT_EQ(entries, (TEntries{"Half-Life", "Example Mod"}));
    EXPECT_EQ(recorder.Shown, TEntries{Summary(1)});
    // Decoded before comparing, because the raw bytes depend on the encoding the file was written
    // in.
    EXPECT_EQ(ListText(g.ListPath), "[Example Mod]\r\nmodpath=" + std::string(c.ModFolder) +
                                        "\r\nmodversion=1.0\r\nmodicon=" + g.GamePath + "\r\n");
    EXPECT_EQ(ReadModEntry(g.ListPath, "Example Mod", g.GamePath).Folder, c.ModFolder);
  }
}

TEST(ModsFind, ASecondScanAddsNothing) {
  TGameFolder g;
  MakeMod(g.Game + "examplemod", "Example Mod");
  MakeMod(g.Game + "othermod", "Other Mod");
  TEntries entries{"Half-Life"};
  TRecorder first;
  ModsFind(g.GamePath, g.ListPath, entries, first);
  EXPECT_EQ(first.Shown, TEntries{Summary(2)});
  // A copy is needed since ModsFind appends to the list it is given.
  const TEntries afterFirst = entries;
  const std::string fileAfterFirst = TTempFolder::ReadFile(g.ListPath);

  TRecorder second;
  ModsFind(g.GamePath, g.ListPath, entries, second);
  EXPECT_EQ(second.Shown, TEntries{Summary(0)});
  EXPECT_EQ(entries, afterFirst);

  // Nor after a restart, with the entry list read back from the file.
  TEntries reloaded = LoadModList(g.ListPath);
  EXPECT_EQ(reloaded, afterFirst);
  TRecorder third;
  ModsFind(g.GamePath, g.ListPath, reloaded, third);
  EXPECT_EQ(third.Shown, TEntries{Summary(0)});
  // Compared with the bytes kept after the first scan: scans that add nothing must leave the file
  // exactly as it was.
  EXPECT_EQ(TTempFolder::ReadFile(g.ListPath), fileAfterFirst);
}

TEST(ModsFind, ValveIsPassedOverInAnyLetterCase) {
  // The last two rows show that the whole name is compared, not its beginning: "valve2" and "valv"
  // are ordinary folders.
  const struct {
    const char* Folder;
    int Added;
  } cases[] = {{"valve", 0}, {"Valve", 0}, {"VALVE", 0}, {"vAlVe", 0}, {"valve2", 1}, {"valv", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    TGameFolder g;
    MakeMod(g.Game + c.Folder, "Some Mod");
    TEntries entries{"Half-Life"};
    TRecorder recorder;
    ModsFind(g.GamePath, g.ListPath, entries, recorder);
    EXPECT_EQ(entries.size(), 1u + c.Added);
    EXPECT_EQ(recorder.Shown, TEntries{Summary(c.Added)});
    // The list file comes into being with the first entry stored, so a scan that adds nothing
    // leaves it missing.
    EXPECT_EQ(TTempFolder::Exists(g.ListPath), c.Added != 0);
  }
}

TEST(ModsFind, NamesTheEntryListHoldsAreNotAddedWhateverTheirCaseAndBlanks) {
  TGameFolder g;
  SaveModToFile(g.ListPath, {"Example Mod", "1.0", "examplemod", g.GamePath});
  const std::string fileBefore = TTempFolder::ReadFile(g.ListPath);
  // Only the entry list counts: "Listed Only" has no section in the file.
  TEntries entries{"Half-Life", "Example Mod", "Listed Only"};

  // Keys are folders and values the names in their descriptors. Three names equal a listed one
  // once blanks and case are set aside, the base entry included. "Example Mod 2" and "Example"
  // merely share a beginning with one and must be added.
  const std::map<std::string, std::string> mods = {
      {"copy", "  EXAMPLE mod  "}, {"base", "half-life"}, {"listed", "LISTED ONLY"},
      {"longer", "Example Mod 2"}, {"shorter", "Example"},
  };
  for (const auto& [folder, name] : mods) MakeMod(g.Game + folder, name);
  TRecorder recorder;
  ModsFind(g.GamePath, g.ListPath, entries, recorder);

  TEntries expected{"Half-Life", "Example Mod", "Listed Only"};
  // New names are expected in the order the system yields their folders, which is not taken for
  // granted here.
  for (const std::string& folder : SearchOrder(g.Game))
    if (folder == "longer" || folder == "shorter") expected.push_back(mods.at(folder));
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(recorder.Shown, TEntries{Summary(2)});
  const std::string file = TTempFolder::ReadFile(g.ListPath);
  // The old text must still be the beginning of the file, so new sections are appended after it.
  EXPECT_EQ(file.compare(0, fileBefore.size(), fileBefore), 0) << file; // the old section untouched
  // Guards the use of expected[3] and expected[4] below.
  ASSERT_EQ(expected.size(), 5u);
  // "Listed Only" is absent here: the scan passed it over because of the list in memory and did
  // not write a section for it.
  EXPECT_EQ(LoadModList(g.ListPath), (TEntries{"Half-Life", "Example Mod", expected[3], expected[4]}));
}

TEST(ModsFind, OfTwoFoldersWithOneNameOnlyTheFirstTheSearchYieldsIsAdded) {
  TGameFolder g;
  MakeMod(g.Game + "alpha", "Same Mod");
  // Differs from the other name in case and by a trailing blank, which still makes it the same
  // entry.
  MakeMod(g.Game + "beta", "same mod ");
  TEntries entries{"Half-Life"};
  TRecorder recorder;
  ModsFind(g.GamePath, g.ListPath, entries, recorder);

  const std::string first = SearchOrder(g.Game)[0];
  // The first entry could also be hl.exe, and then the expectations below would be built on a
  // wrong folder.
  ASSERT_TRUE(first == "alpha" || first == "beta") << first;
  // The spelling of the folder found first is kept, without its blank: "same mod " is listed as
  // "same mod".
  EXPECT_EQ(entries, (TEntries{"Half-Life", first == "alpha" ? "Same Mod" : "same mod"}));
  EXPECT_EQ(ReadModEntry(g.ListPath, "Same Mod", g.GamePath).Folder, first);
  EXPECT_EQ(recorder.Shown, TEntries{Summary(1)});
}

TEST(ModsFind, AnUntrimmedNameIsListedTrimmedAndStoredAsItIs) {
  TGameFolder g;
  MakeMod(g.Game + "spaced", "  Spaced Mod  ");
  TEntries entries{"Half-Life"};
  TRecorder recorder;
  ModsFind(g.GamePath, g.ListPath, entries, recorder);
  // The list in memory gets the trimmed name at once, so it already equals what LoadModList gives
  // after a restart.
  EXPECT_EQ(entries, (TEntries{"Half-Life", "Spaced Mod"}));
  // Stored under the name as read; writing a section drops the blanks of its
  // name, as the private-profile functions do.
  EXPECT_EQ(TTempFolder::ReadFile(g.ListPath).rfind("[Spaced Mod]\r\nmodpath=spaced\r\n", 0), 0u);
  EXPECT_EQ(LoadModList(g.ListPath), entries);
  EXPECT_EQ(ReadModEntry(g.ListPath, "Spaced Mod", g.GamePath).Folder, "spaced");
}

TEST(ModsFind, NamesThatCannotBeEntriesArePassedOver) {
  TGameFolder g;
  // The first three names are empty once trimmed. The others contain "]", which ends a section
  // header: "[Mod ] Two]" would be read back as a shorter name, and the entry could not be found
  // again.
  const struct {
    const char* Folder;
    std::string Descriptor;
  } passedOver[] = {
      {"noname", "version \"1.0\"\r\n"},
      {"emptyname", "game \"\"\r\n"},
      {"blankname", "game \"   \"\r\n"},
      {"bracket", "game \"Mod ] Two\"\r\n"},
      {"bracketonly", "game \"]\"\r\n"},
      {"insquare", "game \"[Mod]\"\r\n"},
  };
  for (const auto& m : passedOver) MakeModWithDescriptor(g.Game + m.Folder, m.Descriptor);
  // An opening bracket alone does no harm, as the header "[Mod [beta]" still ends at its only
  // closing one.
  MakeMod(g.Game + "good", "Mod [beta");
  TEntries entries{"Half-Life"};
  TRecorder recorder;
  ModsFind(g.GamePath, g.ListPath, entries, recorder);

  EXPECT_EQ(entries, (TEntries{"Half-Life", "Mod [beta"}));
  EXPECT_EQ(recorder.Shown, TEntries{Summary(1)});
  // What the scan lists, the list file gives back, and it can be removed.
  EXPECT_EQ(LoadModList(g.ListPath), entries);
  EXPECT_EQ(ReadModEntry(g.ListPath, "Mod [beta", g.GamePath).Folder, "good");
  // Removal has to find the section under the same name the list shows, bracket included.
  RemoveModFromFile(g.ListPath, "Mod [beta");
  EXPECT_EQ(LoadModList(g.ListPath), TEntries{"Half-Life"});
}

TEST(ModsFind, NeitherTheGameFolderNorItsParentIsAModification) {
  TGameFolder g;
  // The search of a folder also yields "." and "..". Both lead to a folder with a descriptor here,
  // so taking either for a modification would add "Itself" or "Parent" and raise the count above
  // 1.
  TTempFolder::WriteFile(g.Root / "liblist.gam", "game \"Parent\"\r\n");
  TTempFolder::WriteFile(g.Game + "liblist.gam", "game \"Itself\"\r\n");
  MakeMod(g.Game + "examplemod", "Example Mod");
  TEntries entries{"Half-Life"};
  TRecorder recorder;
  ModsFind(g.GamePath, g.ListPath, entries, recorder);
  EXPECT_EQ(entries, (TEntries{"Half-Life", "Example Mod"}));
  EXPECT_EQ(recorder.Shown, TEntries{Summary(1)});
}

TEST(ModsFind, AMissingGameFolderShowsErrorThreeThenASummaryOfNothing) {
  TGameFolder g;
  TEntries entries{"Half-Life", "Example Mod"};
  TRecorder recorder;
  ModsFind(g.Root / "Missing\\hl.exe", g.ListPath, entries, recorder);
  // Error 3 is the system's code for a path not found. It is shown as a bare number, no exception
  // leaves the scan, and the summary still follows with a count of 0.
  EXPECT_EQ(recorder.Shown, (TEntries{"plain | Orvanta | 3", Summary(0)}));
  EXPECT_EQ(entries, (TEntries{"Half-Life", "Example Mod"}));
  EXPECT_FALSE(TTempFolder::Exists(g.ListPath));
}

TEST(ModsFind, AnUnsetGamePathScansTheCurrentFolder) {
  TGameFolder g;
  MakeMod(g.Game + "examplemod", "Example Mod");
  wchar_t old[MAX_PATH];
  // GetCurrentDirectoryW returns the number of characters it wrote, without the closing zero. Both
  // arguments are evaluated before the string is built, so the buffer is already filled when it is
  // copied.
  const std::wstring oldFolder(old, GetCurrentDirectoryW(MAX_PATH, old));
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(g.Game).c_str()));
  TEntries entries{"Half-Life"};
  TRecorder recorder;
  // The placeholder has neither a backslash nor a colon, so its path part is empty and the search
  // pattern is relative to the current folder.
  ModsFind("<не задано>", g.ListPath, entries, recorder);
  // The current folder belongs to the whole process, and Windows will not delete a folder while it
  // is the current one. It is put back before the checks, so the temporary folder can be removed
  // when the test ends.
  SetCurrentDirectoryW(oldFolder.c_str());

  EXPECT_EQ(entries, (TEntries{"Half-Life", "Example Mod"}));
  // The placeholder is stored as the icon just as it was passed, since examplemod has no game.ico.
  EXPECT_EQ(ListText(g.ListPath),
            "[Example Mod]\r\nmodpath=examplemod\r\nmodversion=1.0\r\nmodicon=<не задано>\r\n");
  EXPECT_EQ(recorder.Shown, TEntries{Summary(1)});
}

TEST(ModsFind, TheFirstEntryOfADriveRootIsExamined) {
  // A drive's root has no "." entry: the first entry is a real folder. The
  // system yields names in sorted order, and '!' sorts first.
  TTempFolder list;
  // The process id keeps two runs at the same time from using one folder.
  const std::string name = "!orvanta-root-" + std::to_string(GetCurrentProcessId());
  const std::string folder = "C:\\" + name;
  MakeMod(folder, "Root Mod");
  // The folder lies outside any TTempFolder, so this local object removes it on every way out of
  // the test, a failed ASSERT included. The descriptor goes first because RemoveDirectoryW takes
  // only an empty folder.
  struct TRemove {
    std::string Folder;
    ~TRemove() {
      DeleteFileW(Wide(Folder + "\\liblist.gam").c_str());
      RemoveDirectoryW(Wide(Folder).c_str());
    }
  } remove{folder};
  // Unless the new folder really comes first, the scan could find it and still have skipped the
  // first entry.
  ASSERT_EQ(SearchOrder("C:\\")[0], name) << "another entry comes first in C:\\";

  TEntries entries{"Half-Life"};
  TRecorder recorder;
  // No hl.exe is created in the root: the scan needs the path only for its folder part and as the
  // icon.
  ModsFind("C:\\hl.exe", list / "mods.cfg", entries, recorder);
  EXPECT_EQ(entries, (TEntries{"Half-Life", "Root Mod"}));
  EXPECT_EQ(ReadModEntry(list / "mods.cfg", "Root Mod", "").Folder, name);
  EXPECT_EQ(recorder.Shown, TEntries{Summary(1)});
}

// Holds a file open as another program would.
class TOpenFile {
public:
  // share says what others may do with the file while this object lives; 0 refuses them reading,
  // writing and deleting.
  TOpenFile(const std::string& path, DWORD share)
      : h_(CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
    // When a constructor throws, the destructor does not run, so CloseHandle is never given the
    // invalid handle.
    if (h_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  }
  ~TOpenFile() { CloseHandle(h_); }
  // A copy would close the same handle a second time.
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;

private:
  HANDLE h_;
};

TEST(ModsFind, AnUnreadableDescriptorStopsTheScanAndKeepsWhatWasAdded) {
  TGameFolder g;
  MakeMod(g.Game + "mod1", "Mod One");
  MakeMod(g.Game + "mod2", "Mod Two");
  MakeMod(g.Game + "mod3", "Mod Three");
  const std::vector<std::string> order = SearchOrder(g.Game);
  const std::map<std::string, std::string> names = {{"mod1", "Mod One"}, {"mod2", "Mod Two"}, {"mod3", "Mod Three"}};
  ASSERT_EQ(order.size(), 4u); // three folders and hl.exe
  std::vector<std::string> mods;
  // Keeps the system's order and leaves out hl.exe, so mods[0] is the folder the scan reaches
  // first.
  for (const std::string& folder : order)
    if (names.count(folder)) mods.push_back(folder);

  // The second folder is the telling one: the first shows that earlier work is kept, the third
  // that nothing after the error is added. Declared after g, the hold is released before the
  // temporary folder is removed.
  const TOpenFile locked(g.Game + mods[1] + "\\liblist.gam", 0); // shared with nobody
  TEntries entries{"Half-Life"};
  TRecorder recorder;
  try {
    ModsFind(g.GamePath, g.ListPath, entries, recorder);
    FAIL() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), ERROR_SHARING_VIOLATION);
    EXPECT_NE(std::string(e.what()).find(g.Game + mods[1] + "\\liblist.gam"), std::string::npos) << e.what();
  }
  const TEntries kept{"Half-Life", names.at(mods[0])};
  EXPECT_EQ(entries, kept);
  // The file agrees with the list, so each entry is stored as it is found and not gathered up for
  // the end of the scan.
  EXPECT_EQ(LoadModList(g.ListPath), kept);
  // The failure travels only as the exception; neither a message nor a summary is shown.
  EXPECT_TRUE(recorder.Shown.empty());
}

TEST(ModsFind, ARefusedListFileWriteStopsTheScanWithoutASummary) {
  TGameFolder g;
  MakeMod(g.Game + "examplemod", "Example Mod");
  SaveModToFile(g.ListPath, {"Old Mod", "1", "oldmod", g.GamePath});
  const std::string before = TTempFolder::ReadFile(g.ListPath);
  // Open in another program that lets nobody write it (one that shares
  // writing but not deletion is written in place).
  const TOpenFile open(g.ListPath, FILE_SHARE_READ);

  TEntries entries{"Half-Life", "Old Mod"};
  TRecorder recorder;
  try {
    ModsFind(g.GamePath, g.ListPath, entries, recorder);
    FAIL() << "no error raised";
  } catch (const EIniFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + g.ListPath);
  }
  // The name is not in the list although its descriptor was read: an entry whose write was refused
  // must not look added.
  EXPECT_EQ(entries, (TEntries{"Half-Life", "Old Mod"}));
  // This read works while the file is still held, because the hold shares reading.
  EXPECT_EQ(TTempFolder::ReadFile(g.ListPath), before);
  EXPECT_TRUE(recorder.Shown.empty());
}

// Names with a tab or vertical tab at an edge: one section each, listed
// without the blanks, and a second scan, also after a restart, adds nothing.
TEST(ModsFind, NamesWithEdgeTabsAreOneEntryAndFoundAgain) {
  // TrimSpaces alone would leave these tabs in place, so the scan has to strip more than blanks to
  // match what a section's name reads back as.
  TGameFolder g;
  MakeMod(g.Game + "a", "\tTab Mod");
  MakeMod(g.Game + "b", "Vertical Mod\v");
  MakeMod(g.Game + "c", " \t Mixed Mod \v ");
  TEntries entries{"Half-Life"};
  TRecorder first;
  ModsFind(g.GamePath, g.ListPath, entries, first);
  EXPECT_EQ(first.Shown, TEntries{Summary(3)});
  EXPECT_EQ(entries, (TEntries{"Half-Life", "Tab Mod", "Vertical Mod", "Mixed Mod"}));
  EXPECT_EQ(LoadModList(g.ListPath), entries);
  EXPECT_EQ(ReadModEntry(g.ListPath, "Tab Mod", g.GamePath).Folder, "a");

  // The first list is the one kept in memory, the second the one a restart would read. Each is
  // taken by value, so the scan's additions could not change entries, which is compared again
  // below.
  for (TEntries list : {entries, LoadModList(g.ListPath)}) {
    TRecorder again;
    ModsFind(g.GamePath, g.ListPath, list, again);
    EXPECT_EQ(again.Shown, TEntries{Summary(0)});
  }
  EXPECT_EQ(LoadModList(g.ListPath), entries);
  RemoveModFromFile(g.ListPath, "Mixed Mod");
  EXPECT_EQ(LoadModList(g.ListPath), (TEntries{"Half-Life", "Tab Mod", "Vertical Mod"}));
}

// The order of a scan's end: each entry reported as it is stored, the search
// ended (the game folder can be renamed), then the summary.
class TOrderRecorder : public IScanReporter {
public:
  explicit TOrderRecorder(std::string gameFolder) : gameFolder_(std::move(gameFolder)) {}
  // Notes entries in the same list as the messages, which makes their order against the summary
  // visible.
  void Added(const std::string& entry) override { Steps.push_back("added " + entry); }
  void Show(const TScanMessage& message) override {
    const std::string renamed = gameFolder_ + "-renamed";
    // Windows refuses to rename a folder while a search in it is open, so the result of the move
    // tells whether the scan has closed its search by now.
    const bool free = MoveFileW(Wide(gameFolder_).c_str(), Wide(renamed).c_str()) != 0;
    // The old name is restored at once, since the test's other paths and the removal of the
    // temporary folder rely on it.
    if (free) MoveFileW(Wide(renamed).c_str(), Wide(gameFolder_).c_str());
    Steps.push_back(std::string(free ? "folder free" : "folder held") + ", then " + message.Text);
  }
  std::vector<std::string> Steps;

private:
  std::string gameFolder_;
};

TEST(ModsFind, EntriesAreReportedAsStoredAndTheSearchEndsBeforeTheSummary) {
  TGameFolder g;
  MakeMod(g.Game + "examplemod", "Example Mod");
  MakeMod(g.Game + "othermod", "Other Mod");
  TEntries entries{"Half-Life"};
  // The trailing backslash is cut off. Otherwise adding "-renamed" to "Half-Life\" would name
  // something inside the folder and the move could not succeed.
  TOrderRecorder recorder(g.Game.substr(0, g.Game.size() - 1));
  ModsFind(g.GamePath, g.ListPath, entries, recorder);
  // One comparison covers the whole sequence: both entries before the summary, and the folder
  // already free when it is shown.
  EXPECT_EQ(recorder.Steps, (TEntries{"added Example Mod", "added Other Mod",
                                      "folder free, then Добавлено 2 модификаций"}));
}

} // namespace
