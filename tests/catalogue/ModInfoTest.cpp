#include "Errors.h"
#include "ModInfo.h"
#include "TempFolder.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

namespace {

struct TDescriptorCase {
  const char* What;
  std::string Descriptor;
  const char* Name;
  const char* Version;
};

const TDescriptorCase kDescriptorCases[] = {
    {"well-formed", "game \"Example Mod\"\r\nversion \"1.0\"\r\ngamedll \"dlls\\ex.dll\"\r\n", "Example Mod", "1.0"},
    {"key in capitals", "GAME \"Example Mod\"\nVersion \"2\"\n", "Example Mod", "2"},
    {"two blanks", "game  \"Example Mod\"\n", "\"Example Mod", ""},
    {"no quotes", "game Example\n", "xampl", ""},
    {"leading blank", " game \"X\"\n", "", ""},
    {"no blank", "game\"X\"\n", "", ""},
    {"tab instead of blank", "game\t\"X\" y\n", "", ""},
    {"gamedll is not game", "gamedll \"x.dll\"\n", "", ""},
    {"later line wins", "game \"First\"\ngame \"Second\"\n", "Second", ""},
    {"empty value", "game \"\"\nversion \"\"\n", "", ""},
    {"value too short", "game \"\ngame x\n", "", ""},
    {"blanks kept", "game \"  Spaced  \"\n", "  Spaced  ", ""},
    {"last line without end", "version \"3\"\ngame \"Last\"", "Last", "3"},
    {"lone CR dropped, line goes on", "game \"A\rB\"\r\n", "AB", ""},
    {"CR only: one long line", "version \"1\"\rgame \"X\"\r", "", "1\"game \"X"},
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

TEST(LoadModInfo, IconIsTheFoldersGameIcoOrElseTheGamePath) {
  TTempFolder folder;
  const std::string mod = folder / "withicon";
  TTempFolder::MakeFolder(mod);
  TTempFolder::WriteFile(mod + "\\liblist.gam", "game \"A\"\n");
  EXPECT_EQ(LoadModInfo(mod, "<не задано>").IconFile, "<не задано>");

  TTempFolder::MakeFolder(mod + "\\game.ico"); // a folder of that name does not count
  EXPECT_EQ(LoadModInfo(mod, "C:\\Game\\hl.exe").IconFile, "C:\\Game\\hl.exe");

  const std::string other = folder / "other";
  TTempFolder::MakeFolder(other);
  TTempFolder::WriteFile(other + "\\liblist.gam", "game \"B\"\n");
  TTempFolder::WriteFile(other + "\\game.ico", "icon");
  EXPECT_EQ(LoadModInfo(other, "C:\\Game\\hl.exe").IconFile, other + "\\game.ico");
}

TEST(LoadModInfo, FolderIsTheLastComponent) {
  TTempFolder folder;
  TTempFolder::WriteFile(folder / "liblist.gam", "game \"Root\"\n");
  // A path ending in a backslash names no folder of its own.
  EXPECT_EQ(LoadModInfo(folder.Path(), "g").Folder, "");
}

TEST(LoadModInfo, MissingDescriptorRaisesAnInOutErrorNamingTheFile) {
  TTempFolder folder;
  const std::string mod = folder / "nodescriptor";
  TTempFolder::MakeFolder(mod);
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

TEST(TrimSpaces, RemovesSpacesOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"  a ", "a"}, {"\ta", "\ta"}, {"", ""}, {"   ", ""}, {" a b ", "a b"}, {"a\t ", "a\t"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(TrimSpaces(in), out) << '"' << in << '"';
}

TEST(ExtractFilePath, EndsAtTheLastBackslashOrColon) {
  EXPECT_EQ(ExtractFilePath("C:\\Sierra\\Half-Life\\hl.exe"), "C:\\Sierra\\Half-Life\\");
  EXPECT_EQ(ExtractFilePath("C:hl.exe"), "C:");
  EXPECT_EQ(ExtractFilePath("<не задано>"), "");
}

} // namespace
