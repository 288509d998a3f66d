/*
 * Checks the list file mods.cfg, which holds one INI section per modification with its folder,
 * version and icon path. The tests save, read, remove and clear entries in a temporary folder,
 * then look at the file's bytes or at what LoadModList and ReadModEntry give back. LoadModList
 * puts the Half-Life entry first without its having to be stored. Names are matched without regard
 * to case or outer blanks.
 */
#include "Errors.h"
#include "ModList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

using TEntries = std::vector<std::string>;

TModInfo Mod(const std::string& name, const std::string& folder, const std::string& version = "1.0") {
  // The fields go in as name, version, folder, icon, which is not the order of the parameters.
  // Folder b2 gives the icon C:\Game\b2\game.ico.
  return {name, version, folder, "C:\\Game\\" + folder + "\\game.ico"};
}

TEST(ModList, NoFileIsTheBaseEntryAlone) {
  TTempFolder folder;
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), TEntries{"Half-Life"});
  // Reading must not create the file.
  EXPECT_FALSE(TTempFolder::Exists(folder / "mods.cfg"));
}

TEST(ModList, SaveWritesTheThreeKeysInOrder) {
  TTempFolder folder;
  SaveModToFile(folder / "mods.cfg",
                {"Example Mod", "1.0", "examplemod", "C:\\Sierra\\Half-Life\\examplemod\\game.ico"});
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
  // The section keeps its place and the spelling B of its first saving. The extra parentheses stop
  // the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(LoadModList(path), (TEntries{"Half-Life", "A", "B", "C"}));
  const TModEntry b = ReadModEntry(path, "B", "C:\\Game\\hl.exe");
  EXPECT_EQ(b.Folder, "b2");
  EXPECT_EQ(b.IconFile, "C:\\Game\\b2\\game.ico");
}

TEST(ModList, ReadEntryOfAnUnknownNameGivesTheDefaults) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  SaveModToFile(path, Mod("A", "a"));
  const TModEntry e = ReadModEntry(path, "Nope", "C:\\Game\\hl.exe");
  EXPECT_EQ(e.IconFile, "C:\\Game\\hl.exe");
  EXPECT_EQ(e.Folder, "");
}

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

TEST(ModList, HandEditedHalfLifeSectionShowsAsASecondEntry) {
  TTempFolder folder;
  TTempFolder::WriteFile(folder / "mods.cfg", "[Half-Life]\r\nmodpath=valve\r\n");
  // The base entry is put in front whatever the sections are called, so the two are not merged.
  EXPECT_EQ(LoadModList(folder / "mods.cfg"), (TEntries{"Half-Life", "Half-Life"}));
}

TEST(ModList, RemoveErasesOnlyThatSectionWhateverItsCase) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  SaveModToFile(path, Mod("A", "a"));
  SaveModToFile(path, Mod("Example Mod", "ex"));
  SaveModToFile(path, Mod("C", "c"));
  RemoveModFromFile(path, "EXAMPLE MOD");
  // Removing a name that has no section raises nothing and leaves the others alone.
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
  // The folder gone is not created, so the file cannot be created either.
  const std::string path = folder / "gone\\mods.cfg";
  try {
    ClearModFile(path);
    FAIL() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(std::to_string(e.ErrorCode())), std::string::npos) << e.what();
  }
}

TEST(ModList, ValuesAreReadWhole) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  // The path is 3 + 3000 + 9 = 3012 characters, well beyond MAX_PATH; a read through a fixed
  // buffer of that size would cut it short.
  const std::string longPath = "C:\\" + std::string(3000, 'p') + "\\game.ico";
  SaveModToFile(path, {"Long", "", "long", longPath});
  EXPECT_EQ(ReadModEntry(path, "Long", "g").IconFile, longPath);
}

} // namespace
