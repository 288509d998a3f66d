// What the user keeps survives odd files and failing writes: UTF-16 files,
// writes that stall without an error, files too large to read whole,
// temporary files left by a save that was cut short, and names with tabs at
// their edges.

#include "Errors.h"
#include "IniFile.h"
#include "ModList.h"
#include "Settings.h"
#include "System.h"
#include "TempFolder.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "Utf.h"

#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using TEntries = std::vector<std::string>;

std::string HostPath(std::string path) {
#ifndef _WIN32
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return path;
}

std::vector<std::string> FolderNames(const TTempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(HostPath(folder.Path()))) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void ExpectUnableToWrite(const std::function<void()>& step, const std::string& path) {
  try {
    step();
    ADD_FAILURE() << "no error raised";
  } catch (const EIniFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
}

// Notepad's "Unicode": the settings read with every character, also those
// no ANSI code page holds (U+4E2D), and the save goes back in UTF-16LE, the
// lines it does not write keeping theirs.
TEST(Utf16File, SettingsAreReadAndWrittenBackInUtf16) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  TTempFolder::WriteFile(path, Utf16File(u"; \u4E2D note\r\n[Settings]\r\nHLPath=C:\\\u0418\u0433\u0440\u044B\\hl.exe\r\n"
                                         u"Hide=1\r\npage=3\r\n[Mine]\r\nk=\u4E2D\r\n"));
  const TSettings loaded = LoadSettings(path);
  EXPECT_EQ(loaded.HLPath, "C:\\Игры\\hl.exe");
  EXPECT_TRUE(loaded.Hide);
  EXPECT_EQ(loaded.Page, 3);

  TSettings saved = loaded;
  saved.HLPath = "D:\\Игры\\中\\hl.exe";
  saved.Page = 0;
  SaveSettings(path, saved);
  EXPECT_EQ(TTempFolder::ReadFile(path),
            Utf16File(u"; \u4E2D note\r\n[Settings]\r\nHLPath=D:\\\u0418\u0433\u0440\u044B\\\u4E2D\\hl.exe\r\n"
                      u"Hide=1\r\npage=0\r\nAutorun=0\r\n[Mine]\r\nk=\u4E2D\r\n"));
  EXPECT_EQ(LoadSettings(path).HLPath, saved.HLPath);
}

// A save that changes nothing leaves the file as it is, byte for byte: the
// program saves its settings at every exit.
TEST(Utf16File, ASaveOfTheSameSettingsChangesNoByte) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  const std::string bytes = Utf16File(u"[Settings]\r\nHLPath = \"G:\\\u6E38\u620F\\hl.exe\"\r\nHide=0\r\n"
                                      u"Autorun=0\r\npage=0");
  TTempFolder::WriteFile(path, bytes);
  const TSettings loaded = LoadSettings(path);
  EXPECT_EQ(loaded.HLPath, "G:\\游戏\\hl.exe");
  SaveSettings(path, loaded);
  EXPECT_EQ(TTempFolder::ReadFile(path), bytes);
}

TEST(Utf16File, TheListFileGetsItsSectionsInUtf16AndLosesThemAgain) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  TTempFolder::WriteFile(path, Utf16File(u"[A]\r\nmodpath=a\r\n"));
  SaveModToFile(path, {"Мод", "1.0", "mod", "C:\\hl.exe"});
  EXPECT_EQ(LoadModList(path), (TEntries{"Half-Life", "A", "Мод"}));
  EXPECT_EQ(TTempFolder::ReadFile(path),
            Utf16File(u"[A]\r\nmodpath=a\r\n[\u041C\u043E\u0434]\r\nmodpath=mod\r\nmodversion=1.0\r\nmodicon=C:\\hl.exe\r\n"));
  RemoveModFromFile(path, "A");
  EXPECT_EQ(TTempFolder::ReadFile(path),
            Utf16File(u"[\u041C\u043E\u0434]\r\nmodpath=mod\r\nmodversion=1.0\r\nmodicon=C:\\hl.exe\r\n"));
}

TEST(Utf16File, AMarkAloneAndAnOddLastByteAreKept) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  TTempFolder::WriteFile(path, "\xFF\xFE");
  SaveSettings(path, TSettings{});
  EXPECT_EQ(TTempFolder::ReadFile(path),
            Utf16File(u"[Settings]\r\nHLPath=<\u043D\u0435 \u0437\u0430\u0434\u0430\u043D\u043E>\r\nHide=0\r\n"
                      u"Autorun=0\r\npage=2\r\n"));

  TTempFolder::WriteFile(path, Utf16File(u"[Settings]\r\nHide=1\r\n") + "\x41");
  TSettings settings;
  settings.Hide = false;
  SaveSettings(path, settings);
  const std::string bytes = TTempFolder::ReadFile(path);
  EXPECT_EQ(bytes.back(), '\x41');
  const std::string start = Utf16File(u"[Settings]\r\nHide=0\r\nHLPath=");
  EXPECT_EQ(bytes.substr(0, start.size()), start);
  EXPECT_EQ(bytes.size() % 2, 1u);
  EXPECT_FALSE(LoadSettings(path).Hide);
}

// A UTF-8 mark (Notepad's "UTF-8 with BOM") is a mark: the first section
// reads, and a save keeps the mark and writes UTF-8. Windows' own functions
// would take it for part of the first line and lose that section.
TEST(Utf8Mark, IsReadAndKept) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  TTempFolder::WriteFile(path, "\xEF\xBB\xBF[Settings]\r\nHLPath=C:\\Игры\\hl.exe\r\nHide=1\r\n");
  const TSettings loaded = LoadSettings(path);
  EXPECT_TRUE(loaded.Hide);
  EXPECT_EQ(loaded.HLPath, "C:\\Игры\\hl.exe");
  TSettings saved = loaded;
  saved.HLPath = "C:\\游戏\\hl.exe";
  SaveSettings(path, saved);
  EXPECT_EQ(TTempFolder::ReadFile(path),
            "\xEF\xBB\xBF[Settings]\r\nHLPath=C:\\游戏\\hl.exe\r\nHide=1\r\nAutorun=0\r\npage=2\r\n");
}

// A device that takes part of the data and then nothing, saying nothing: the
// save fails and the file stays whole, with nothing left beside it.
TEST(StalledWrite, FailsTheSaveAndLeavesTheFile) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  const std::string before = "[Settings]\r\nHLPath=C:\\Game\\hl.exe\r\nHide=1\r\nAutorun=0\r\npage=0\r\n";
  TTempFolder::WriteFile(path, before);
  for (const size_t stallAfter : {size_t{1}, size_t{20}}) {
    SimulateStalledWritesForTests(stallAfter);
    TSettings settings;
    settings.HLPath = "D:\\Other\\hl.exe";
    ExpectUnableToWrite([&] { SaveSettings(path, settings); }, path);
    SimulateStalledWritesForTests(0);
    EXPECT_EQ(TTempFolder::ReadFile(path), before) << stallAfter;
    EXPECT_EQ(FolderNames(folder), TEntries{"config.ini"}) << stallAfter;
  }
}

void MakeSparseFile(const std::string& path, unsigned long long size) {
  TTempFolder::WriteFile(path, "[Settings]\r\nHide=1\r\n");
#ifdef _WIN32
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  EXPECT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h));
  CloseHandle(h);
#else
  ASSERT_EQ(truncate(HostPath(path).c_str(), static_cast<off_t>(size)), 0);
#endif
}

// A file too large to read whole is never read in part: reads give the
// defaults and writes are refused, the file untouched.
TEST(TooLargeFile, ReadsGiveTheDefaultsAndWritesAreRefused) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  const unsigned long long size = kLargestWholeFile + 1;
  MakeSparseFile(path, size);
  EXPECT_FALSE(LoadSettings(path).Hide);
  ExpectUnableToWrite([&] { SaveSettings(path, TSettings{}); }, path);
  ExpectUnableToWrite([&] { RemoveModFromFile(path, "Settings"); }, path);
  EXPECT_EQ(std::filesystem::file_size(HostPath(path)), size);
  EXPECT_EQ(FolderNames(folder), TEntries{"config.ini"});
}

// The names a save that was cut short leaves beside its file.
#ifdef _WIN32
const char* const kStale[] = {"config.ini.orvanta-0123ABCD.tmp", "CONFIG.INI.orvanta-ffffffff.tmp"};
const char* const kNotOurs[] = {"config.ini.orvanta-0123ABC.tmp", "config.ini.orvanta-0123ABCG.tmp",
                                "mods.cfg.orvanta-0123ABCD.tmp", "config.ini.orvanta-0123ABCD.tmp.bak",
                                "orv1A2B.tmp", "config.ini.tmp"};
#else
const char* const kStale[] = {"config.ini.orvanta-a1B2c3.tmp", "config.ini.orvanta-ZZZZZZ.tmp"};
const char* const kNotOurs[] = {"config.ini.orvanta-a1B2c.tmp", "config.ini.orvanta-a1B2c!.tmp",
                                "mods.cfg.orvanta-a1B2c3.tmp", "config.ini.orvanta-a1B2c3.tmp.bak",
                                "CONFIG.INI.orvanta-a1B2c3.tmp", "config.ini.tmp"};
#endif

TEST(StaleTemporaryFiles, TheNextSaveRemovesItsOwnAndNothingElse) {
  TTempFolder folder;
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\n");
  for (const char* name : kStale) TTempFolder::WriteFile(folder / name, "[Settings]\r\nHi");
  for (const char* name : kNotOurs) TTempFolder::WriteFile(folder / name, "keep");

  SaveSettings(folder / "config.ini", TSettings{});

  TEntries expected{"config.ini"};
  for (const char* name : kNotOurs) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(folder), expected);
  for (const char* name : kNotOurs) EXPECT_EQ(TTempFolder::ReadFile(folder / name), "keep") << name;
}

// Removing an entry from a list file that exists but cannot be read is
// refused like a write, and changes nothing (here the list file's name is
// taken by a folder; under Wine a file held without read sharing is tried too).
TEST(UnreadableListFile, RemoveIsRefused) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  TTempFolder::MakeFolder(path);
  ExpectUnableToWrite([&] { RemoveModFromFile(path, "Example Mod"); }, path);
  EXPECT_EQ(FolderNames(folder), TEntries{"mods.cfg"});
}

// A tab or vertical tab at either end of a name: one section that reads back,
// is listed without the blanks and can be removed.
struct TEdgeCase {
  const char* Label;
  const char* Name;
};
const TEdgeCase kEdgeCases[] = {
    {"leading tab", "\tTab Mod"},
    {"trailing vertical tab", "Tab Mod\v"},
    {"tabs and spaces mixed", " \t Tab Mod \v\t "},
};

TEST(EdgeBlanks, ANameWithTabsAtItsEdgesIsOneEntry) {
  for (const TEdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.Label);
    TTempFolder folder;
    const std::string path = folder / "mods.cfg";
    SaveModToFile(path, {"A", "1", "a", "C:\\hl.exe"});
    SaveModToFile(path, {c.Name, "2.0", "tabmod", "C:\\Game\\tabmod\\game.ico"});
    EXPECT_EQ(LoadModList(path), (TEntries{"Half-Life", "A", "Tab Mod"}));
    EXPECT_EQ(TTempFolder::ReadFile(path),
              "[A]\r\nmodpath=a\r\nmodversion=1\r\nmodicon=C:\\hl.exe\r\n"
              "[Tab Mod]\r\nmodpath=tabmod\r\nmodversion=2.0\r\nmodicon=C:\\Game\\tabmod\\game.ico\r\n");
    EXPECT_EQ(ReadModEntry(path, "Tab Mod", "C:\\hl.exe").Folder, "tabmod");
    EXPECT_EQ(ReadModEntry(path, c.Name, "C:\\hl.exe").IconFile, "C:\\Game\\tabmod\\game.ico");
    SaveModToFile(path, {c.Name, "3.0", "tabmod", "C:\\hl.exe"}); // saved again: updated in place
    EXPECT_EQ(LoadModList(path), (TEntries{"Half-Life", "A", "Tab Mod"}));
    RemoveModFromFile(path, "Tab Mod");
    EXPECT_EQ(LoadModList(path), (TEntries{"Half-Life", "A"}));
  }
}

} // namespace
