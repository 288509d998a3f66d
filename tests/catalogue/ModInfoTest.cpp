/*
 * Checks the descriptor reader through temporary folders and through raw text. Most tests write a
 * liblist.gam, call LoadModInfo with the folder and a game path, and compare the name, version,
 * folder and icon that come back. The table of line shapes needs no disk: it hands text to
 * ReadDescriptorText, which fills a TModInfo the caller already holds. The last tests check two
 * string helpers alone. Tests that touch the disk build their own TTempFolder, so none depends on
 * files another left behind.
 */
#include "Errors.h"
#include "ModInfo.h"
#include "TempFolder.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

namespace {

// Descriptor is a std::string because the UTF-16 rows contain zero bytes, which would end a C
// string early. A null Name stands for the name of 100000 letters, which the loop builds itself.
struct TDescriptorCase {
  const char* What;
  std::string Descriptor;
  const char* Name;
  const char* Version;
};

// A missing key and an empty value both come out as "". Only a line feed ends a line: in the
// CR-only row the value of version stops at its closing quote, giving "1", and the game key after
// it is never seen as a key. The last row asks AnsiCodePage() what to expect, since the meaning of
// its three bytes depends on the machine.
const TDescriptorCase kDescriptorCases[] = {
    {"well-formed", "game \"Example Mod\"\r\nversion \"1.0\"\r\ngamedll \"dlls\\ex.dll\"\r\n", "Example Mod", "1.0"},
    {"key in capitals", "GAME \"Example Mod\"\nVersion \"2\"\n", "Example Mod", "2"},
    {"no blank", "game\"X\"\n", "", ""},
    {"gamedll is not game", "gamedll \"x.dll\"\n", "", ""},
    {"later line wins", "game \"First\"\ngame \"Second\"\n", "Second", ""},
    {"empty value", "game \"\"\nversion \"\"\n", "", ""},
    {"opening quote only: to the line's end", "game \"Open\nversion \"\n", "Open", ""},
    {"blanks kept", "game \"  Spaced  \"\n", "  Spaced  ", ""},
    {"last line without end", "version \"3\"\ngame \"Last\"", "Last", "3"},
    {"lone CR dropped, line goes on", "game \"A\rB\"\r\n", "AB", ""},
    {"CR only: one long line", "version \"1\"\rgame \"X\"\r", "", "1"},
    {"empty file", "", "", ""},
    {"very long line", "game \"" + std::string(100000, 'n') + "\"\n", nullptr, ""},
    // The encodings a descriptor is saved in, the game line first, where a
    // mark stuck to the key would hide it.
    {"UTF-8 with its mark", "\xEF\xBB\xBFgame \"Мод\"\r\nversion \"1\"\r\n", "Мод", "1"},
    {"UTF-8 without a mark", "game \"Мод 中文\"\r\nversion \"1\"\r\n", "Мод 中文", "1"},
    {"UTF-16LE", Utf16File(u"game \"\u041C\u043E\u0434 \u4E2D\"\r\nversion \"1\"\r\n"), "Мод 中", "1"},
    {"UTF-16BE", Utf16File(u"game \"\u041C\u043E\u0434\"\r\nversion \"1\"\r\n", true), "Мод", "1"},
    {"ANSI code page", "game \"\xCC\xEE\xE4\"\r\n", AnsiCodePage() == 1251 ? "Мод" : "Ìîä", ""},
};

TEST(LoadModInfo, ReadsNameAndVersionAsTheLinesGiveThem) {
  for (const TDescriptorCase& c : kDescriptorCases) {
    // A new folder for each row, so that a row can't pass by reading the descriptor of the row
    // before.
    TTempFolder folder;
    const std::string mod = folder / "examplemod";
    TTempFolder::MakeFolder(mod);
    TTempFolder::WriteFile(mod + "\\liblist.gam", c.Descriptor);
    const TModInfo info = LoadModInfo(mod, "C:\\Game\\hl.exe");
    EXPECT_EQ(info.Name, c.Name ? std::string(c.Name) : std::string(100000, 'n')) << c.What;
    EXPECT_EQ(info.Version, c.Version) << c.What;
    EXPECT_EQ(info.Folder, "examplemod") << c.What;
  }
}

// The shapes of real descriptors whose lines are not key, one blank, value
// in quotes: each read as the game reads it.
TEST(LoadModInfo, ReadsTheShapesOfRealDescriptors) {
  // Where c.Name is nullptr the field must keep what it held, which is different from being set to
  // "".
  const struct {
    const char* Shape;
    const char* Line;
    const char* Name; // nullptr: the line sets no name
  } cases[] = {
      {"a tab", "game\t\"ANTRIM ESCAPE\"", "ANTRIM ESCAPE"},
      {"two tabs", "game\t\t\"Team Fortress 2: BoA\"", "Team Fortress 2: BoA"},
      {"two blanks", "game  \"Example Mod\"", "Example Mod"},
      {"several blanks", "game    \"Example Mod\"", "Example Mod"},
      {"blanks and tabs", "game \t \"Example Mod\"", "Example Mod"},
      {"a leading blank", " game \"X\"", "X"},
      {"leading blanks and a tab", "  \tgame \"X\"", "X"},
      {"a comment after the value", "game \"CounterStrike\" // Game title", "CounterStrike"},
      {"unquoted", "game Example", "Example"},
      {"unquoted, then more", "game Example Mod", "Example"},
      {"key in capitals", "GAME \"Upper\"", "Upper"},
      {"key in mixed case, a tab", "Game\t\"Mixed\"", "Mixed"},
      {"a line with only a key", "game", nullptr},
      {"a key and blanks only", "game \t ", nullptr},
      {"a comment line", "// game \"Commented\"", nullptr},
      {"a comment where the value would begin", "game //\"Commented\"", nullptr},
      {"// inside the key is part of it", "game//x \"X\"", nullptr},
      {"// inside a quoted value is part of it", "game \"a // b\"", "a // b"},
      {"// inside an unquoted value is part of it", "game http://x", "http://x"},
      {"a tab inside the quotes is kept", "game \"a\tb\"", "a\tb"},
      {"gamedll does not count", "gamedll\t\"dlls\\x.dll\"", nullptr},
  };
  for (const auto& c : cases) {
    TModInfo mod;
    // The starting value tells a line that sets no name from one that sets an empty name.
    mod.Name = "before";
    // The version line follows each shape, so a row also shows that reading goes on after a line
    // that gave nothing. Its own tab and trailing comment must not get into "1.2".
    ReadDescriptorText(std::string(c.Line) + "\r\nversion\t\"1.2\" // v\r\n", mod);
    EXPECT_EQ(mod.Name, c.Name ? c.Name : "before") << c.Shape;
    EXPECT_EQ(mod.Version, "1.2") << c.Shape;
  }
}

TEST(LoadModInfo, IconIsTheFoldersGameIcoOrElseTheGamePath) {
  TTempFolder folder;
  const std::string mod = folder / "withicon";
  TTempFolder::MakeFolder(mod);
  TTempFolder::WriteFile(mod + "\\liblist.gam", "game \"A\"\n");
  // With no game.ico the second argument comes back as given, even when it is the placeholder for
  // an unset path.
  EXPECT_EQ(LoadModInfo(mod, "<не задано>").IconFile, "<не задано>");

  TTempFolder::MakeFolder(mod + "\\game.ico"); // a folder of that name does not count
  EXPECT_EQ(LoadModInfo(mod, "C:\\Game\\hl.exe").IconFile, "C:\\Game\\hl.exe");

  const std::string other = folder / "other";
  TTempFolder::MakeFolder(other);
  TTempFolder::WriteFile(other + "\\liblist.gam", "game \"B\"\n");
  // The content is no real icon: the file's presence is enough for its path to be returned.
  TTempFolder::WriteFile(other + "\\game.ico", "icon");
  EXPECT_EQ(LoadModInfo(other, "C:\\Game\\hl.exe").IconFile, other + "\\game.ico");
}

TEST(LoadModInfo, FolderIsTheLastComponent) {
  TTempFolder folder;
  // The descriptor has to be there, since LoadModInfo raises an error without one and the folder
  // could not be checked.
  TTempFolder::WriteFile(folder / "liblist.gam", "game \"Root\"\n");
  // A path ending in a backslash names no folder of its own.
  EXPECT_EQ(LoadModInfo(folder.Path(), "g").Folder, "");
}

TEST(LoadModInfo, MissingDescriptorRaisesAnInOutErrorNamingTheFile) {
  TTempFolder folder;
  const std::string mod = folder / "nodescriptor";
  TTempFolder::MakeFolder(mod);
  // Filled beforehand so the checks at the end can show that a raised error leaves the caller's
  // record alone: the assignment from LoadModInfo is never reached.
  TModInfo info{"keep", "me", "as", "is"};
  try {
    info = LoadModInfo(mod, "g");
    FAIL() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.ErrorCode(), 0);
    EXPECT_NE(std::string(e.what()).find(mod + "\\liblist.gam"), std::string::npos) << e.what();
  }
  EXPECT_EQ(info.Name, "keep");
  EXPECT_EQ(info.IconFile, "is");
}

// Tabs stay, and they also shield what lies behind them: "a\t " loses its last blank and becomes
// "a\t".
TEST(TrimSpaces, RemovesSpacesOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"  a ", "a"}, {"\ta", "\ta"}, {"", ""}, {"   ", ""}, {" a b ", "a b"}, {"a\t ", "a\t"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(TrimSpaces(in), out) << '"' << in << '"';
}

// The separator is part of the result, so a file name can be appended directly. Text with neither
// separator, such as the unset placeholder, gives "".
TEST(ExtractFilePath, EndsAtTheLastBackslashOrColon) {
  EXPECT_EQ(ExtractFilePath("C:\\Sierra\\Half-Life\\hl.exe"), "C:\\Sierra\\Half-Life\\");
  EXPECT_EQ(ExtractFilePath("C:hl.exe"), "C:");
  EXPECT_EQ(ExtractFilePath("<не задано>"), "");
}

} // namespace
