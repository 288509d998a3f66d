/*
 * Drives the list file functions by round trips in a temporary folder. SaveModToFile stores a
 * modification as a section, LoadModList returns the base entry followed by the section names in
 * file order, and ReadModEntry fetches the folder and icon of one name. RemoveModFromFile takes
 * out one section and ClearModFile empties the file. Within a test the file is what carries
 * entries from one call to the next, so the order of saves, removals and reads matters.
 */
#include "Errors.h"
#include "ModList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "Utf.h"

#include <windows.h>
#endif

namespace {

using TEntries = std::vector<std::string>;

// The parameters are not in the order of the record's fields: the braces put the version second
// and the folder third. Mod("A", "a") gives version "1.0" and the icon C:\Game\a\game.ico.
TModInfo Mod(const std::string& name, const std::string& folder, const std::string& version = "1.0") {
  return {name, version, folder, "C:\\Game\\" + folder + "\\game.ico"};
}

TEST(ModList, NoFileIsTheBaseEntryAlone) {
  TTempFolder folder;
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), TEntries{"Half-Life"});
  // Loading must not create the file as a side effect.
  EXPECT_FALSE(TTempFolder::Exists(folder / "mods.cfg"));
}

TEST(ModList, SaveWritesTheThreeKeysInOrder) {
  TTempFolder folder;
  SaveModToFile(folder / "mods.cfg",
                {"Example Mod", "1.0", "examplemod", "C:\\Sierra\\Half-Life\\examplemod\\game.ico"});
  // The whole text is compared, so an added key, another order or a bare line feed fails. The name
  // appears only as the section's header.
  EXPECT_EQ(TTempFolder::ReadFile(folder / "mods.cfg"),
            "[Example Mod]\r\nmodpath=examplemod\r\nmodversion=1.0\r\n"
            "modicon=C:\\Sierra\\Half-Life\\examplemod\\game.ico\r\n");
}

TEST(ModList, EntriesKeepTheOrderOfFirstSaving) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  SaveModToFile(path, Mod("A", "a"));
  SaveModToFile(path, Mod("B", "b"));
  SaveModToFile(path, Mod("C", "c"));
  SaveModToFile(path, Mod("b", "b2", "2.0")); // same entry, other case: updated in place
  // The update through "b" changes the values but neither the position nor the spelling of the
  // header, which stays "B".
  EXPECT_EQ(LoadModList(path), (TEntries{"Half-Life", "A", "B", "C"}));
  const TModEntry b = ReadModEntry(path, "B", "C:\\Game\\hl.exe");
  EXPECT_EQ(b.Folder, "b2");
  EXPECT_EQ(b.IconFile, "C:\\Game\\b2\\game.ico");
}

// An unknown name is no error: the icon falls back to the third argument and the folder to "".
TEST(ModList, ReadEntryOfAnUnknownNameGivesTheDefaults) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  SaveModToFile(path, Mod("A", "a"));
  const TModEntry e = ReadModEntry(path, "Nope", "C:\\Game\\hl.exe");
  EXPECT_EQ(e.IconFile, "C:\\Game\\hl.exe");
  EXPECT_EQ(e.Folder, "");
}

// Blanks at the edges are ignored in the stored name and in the name asked for, and removal
// ignores letter case as well.
TEST(ModList, UntrimmedNamesReadBackAndMatchTrimmed) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  SaveModToFile(path, Mod("  Spaced Mod ", "spaced"));
  EXPECT_EQ(LoadModList(path), (TEntries{"Half-Life", "Spaced Mod"}));
  EXPECT_EQ(ReadModEntry(path, "Spaced Mod", "g").Folder, "spaced");
  EXPECT_EQ(ReadModEntry(path, "  Spaced Mod ", "g").Folder, "spaced");
  RemoveModFromFile(path, "spaced mod");
  EXPECT_EQ(LoadModList(path), TEntries{"Half-Life"});
}

// The base entry is put in front without looking for a section of the same name, so the two stand
// side by side.
TEST(ModList, HandEditedHalfLifeSectionShowsAsASecondEntry) {
  TTempFolder folder;
  TTempFolder::WriteFile(folder / "mods.cfg", "[Half-Life]\r\nmodpath=valve\r\n");
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), (TEntries{"Half-Life", "Half-Life"}));
}

TEST(ModList, RemoveErasesOnlyThatSectionWhateverItsCase) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  SaveModToFile(path, Mod("A", "a"));
  SaveModToFile(path, Mod("Example Mod", "ex"));
  SaveModToFile(path, Mod("C", "c"));
  RemoveModFromFile(path, "EXAMPLE MOD");
  // Removing a name that has no section passes without an error and leaves the others in place.
  RemoveModFromFile(path, "not there");
  EXPECT_EQ(LoadModList(path), (TEntries{"Half-Life", "A", "C"}));
  EXPECT_EQ(ReadModEntry(path, "C", "g").Folder, "c");
}

TEST(ModList, ClearLeavesAnEmptyFile) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  ClearModFile(path); // created when missing
  EXPECT_EQ(TTempFolder::ReadFile(path), "");
  SaveModToFile(path, Mod("A", "a"));
  ClearModFile(path);
  EXPECT_EQ(TTempFolder::ReadFile(path), "");
  EXPECT_EQ(LoadModList(path), TEntries{"Half-Life"});
}

TEST(ModList, ClearInAMissingFolderRaisesAnInOutError) {
  TTempFolder folder;
  // ClearModFile creates a missing file, but not the folder it would lie in.
  const std::string path = folder / "gone\\mods.cfg";
  try {
    ClearModFile(path);
    FAIL() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    // The message has to hold the code in decimal digits as well as the path.
    EXPECT_NE(std::string(e.what()).find(std::to_string(e.ErrorCode())), std::string::npos) << e.what();
  }
}

#ifdef _WIN32
// Another program holds the file for reading, sharing writing but not
// reading: the system would let it be emptied. While the hold lasts the list
// is the base entry alone with the read's error code, and the clear raises
// that error and leaves the file as it was; afterwards both go as usual.
TEST(ModList, AFileThatCannotBeReadIsNeitherListedNorCleared) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  SaveModToFile(path, Mod("A", "a"));
  const std::string before = TTempFolder::ReadFile(path);
  // Starts at -1 so that a 0 afterwards shows the call itself reported success.
  int readError = -1;
  EXPECT_EQ(LoadModList(folder / "none.cfg", readError), TEntries{"Half-Life"});
  EXPECT_EQ(readError, 0) << "a missing file is no error";

  HANDLE hold = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  // Without the hold the load below would succeed and the checks would say nothing about a refused
  // read.
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LoadModList(path, readError), TEntries{"Half-Life"});
  EXPECT_EQ(readError, ERROR_SHARING_VIOLATION);
  try {
    ClearModFile(path);
    // ADD_FAILURE carries on where FAIL would return from the test, so CloseHandle is still
    // reached and the file is not left held.
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), ERROR_SHARING_VIOLATION) << e.what();
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  // Has to come before the next read, which the hold would refuse just as it refused LoadModList.
  CloseHandle(hold);
  EXPECT_EQ(TTempFolder::ReadFile(path), before);

  EXPECT_EQ(LoadModList(path, readError), (TEntries{"Half-Life", "A"}));
  EXPECT_EQ(readError, 0);
  ClearModFile(path);
  EXPECT_EQ(TTempFolder::ReadFile(path), "");
}
#endif

TEST(ModList, ValuesAreReadWhole) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  // 3 + 3000 + 9 = 3012 characters, so a read through a short fixed buffer would come back cut.
  const std::string longPath = "C:\\" + std::string(3000, 'p') + "\\game.ico";
  SaveModToFile(path, {"Long", "", "long", longPath});
  EXPECT_EQ(ReadModEntry(path, "Long", "g").IconFile, longPath);
}

} // namespace
