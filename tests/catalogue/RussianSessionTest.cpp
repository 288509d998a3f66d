// A whole session of a Russian user on a Russian Windows (code page 1251):
// settings saved, the game folder scanned twice, a mod added by hand and one
// removed, the settings saved again. config.ini and mods.cfg hold exactly the
// bytes that version 2.0.0.1 of the program wrote for the same session. On an
// English Windows (1252) the same session keeps the same text, in UTF-16LE.

#include "TextFiles.h"
#include "ModList.h"
#include "ModsFind.h"
#include "Settings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

class TSilentReporter : public IScanReporter {
public:
  void Show(const TScanMessage& message) override { Shown.push_back(message.Text); }
  std::vector<std::string> Shown;
};

// The session runs in the temporary folder with paths relative to it, so
// that the bytes it writes are the same wherever that folder is.
class TCurrentFolder {
public:
  explicit TCurrentFolder(const std::string& asciiPath) {
    GetCurrentDirectoryW(MAX_PATH, old_);
    const std::wstring wide(asciiPath.begin(), asciiPath.end());
    if (!SetCurrentDirectoryW(wide.c_str())) throw std::runtime_error("cannot enter " + asciiPath);
  }
  ~TCurrentFolder() { SetCurrentDirectoryW(old_); }

private:
  wchar_t old_[MAX_PATH] = {};
};

void WriteDescriptor(const std::string& folder, const std::string& text) {
  TTempFolder::MakeFolder(folder);
  TTempFolder::WriteFile(folder + "\\liblist.gam", text);
}

// The session; returns the two files' bytes.
std::pair<std::string, std::string> RunSession(const TTempFolder& folder) {
  const TCurrentFolder here(folder.Path());
  const std::string game = "Игры\\Half-Life\\hl.exe";
  for (const char* name : {"Игры", "Игры\\Half-Life", "Игры\\Half-Life\\valve"})
    TTempFolder::MakeFolder(name);
  TTempFolder::WriteFile("Игры\\Half-Life\\hl.exe", "MZ");
  TTempFolder::WriteFile("Игры\\Half-Life\\valve\\liblist.gam", "game \"Half-Life\"\r\n");
  WriteDescriptor("Игры\\Half-Life\\cstrike", "game \"Counter-Strike\"\r\nversion \"1.6\"\r\n");

  TSettings settings;
  settings.HLPath = game;
  settings.Hide = true;
  settings.Page = 0;
  SaveSettings("config.ini", settings);

  std::vector<std::string> entries = LoadModList("mods.cfg");
  TSilentReporter reporter;
  ModsFind(game, "mods.cfg", entries, reporter);
  WriteDescriptor("Игры\\Half-Life\\мой_мод", "game \"Мой мод\"\r\nversion \"1.0 бета\"\r\n");
  TTempFolder::WriteFile("Игры\\Half-Life\\мой_мод\\game.ico", "icon");
  WriteDescriptor("Игры\\Half-Life\\dmc", "game \"Deathmatch Classic\"\r\n");
  ModsFind(game, "mods.cfg", entries, reporter);
  ModsFind(game, "mods.cfg", entries, reporter); // finds nothing new

  SaveModToFile("mods.cfg", {"Ещё один", "2.1", "ещё", "Игры\\Half-Life\\hl.exe"});
  RemoveModFromFile("mods.cfg", "DEATHMATCH CLASSIC");
  // Added again by hand in other letters: the section keeps its spelling.
  SaveModToFile("mods.cfg", {"МОЙ МОД", "1.1", "мой_мод", "Игры\\Half-Life\\мой_мод\\game.ico"});

  settings.Autorun = true;
  settings.Page = 2;
  SaveSettings("config.ini", settings);
  return {TTempFolder::ReadFile("config.ini"), TTempFolder::ReadFile("mods.cfg")};
}

// As version 2.0.0.1 wrote them.
const char kConfig1251[] = "[Settings]\r\n"
                           "HLPath=\xC8\xE3\xF0\xFB\\Half-Life\\hl.exe\r\n"
                           "Hide=1\r\n"
                           "Autorun=1\r\n"
                           "page=2\r\n";
const char kMods1251[] = "[Counter-Strike]\r\n"
                         "modpath=cstrike\r\n"
                         "modversion=1.6\r\n"
                         "modicon=\xC8\xE3\xF0\xFB\\Half-Life\\hl.exe\r\n"
                         "[\xCC\xEE\xE9 \xEC\xEE\xE4]\r\n"
                         "modpath=\xEC\xEE\xE9_\xEC\xEE\xE4\r\n"
                         "modversion=1.1\r\n"
                         "modicon=\xC8\xE3\xF0\xFB\\Half-Life\\\xEC\xEE\xE9_\xEC\xEE\xE4\\game.ico\r\n"
                         "[\xC5\xF9\xB8 \xEE\xE4\xE8\xED]\r\n"
                         "modpath=\xE5\xF9\xB8\r\n"
                         "modversion=2.1\r\n"
                         "modicon=\xC8\xE3\xF0\xFB\\Half-Life\\hl.exe\r\n";

// The same text in UTF-16LE.
std::string Utf16From1251(const std::string& bytes) {
  std::wstring wide(bytes.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(1251, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                      &wide[0], static_cast<int>(wide.size()))));
  return Utf16File(std::u16string(wide.begin(), wide.end()));
}

TEST(RussianSession, WritesTheFilesByteForByteAsBefore) {
  TTempFolder folder;
  const auto [config, mods] = RunSession(folder);
  const std::string config1251(kConfig1251, sizeof kConfig1251 - 1),
      mods1251(kMods1251, sizeof kMods1251 - 1);
  if (AnsiCodePage() == 1251) {
    EXPECT_EQ(config, config1251);
    EXPECT_EQ(mods, mods1251);
  } else {
    EXPECT_EQ(config, Utf16From1251(config1251));
    EXPECT_EQ(mods, Utf16From1251(mods1251));
  }
}

} // namespace
