// The Steam installation's game folder, found through a registry key and
// folders of the test's own: Steam's folder, a second library listed in its
// libraryfolders.vdf, and a library the file does not list.

#include "SteamFolder.h"
#include "SteamLibraries.h"
#include "TempFolder.h"
#include "Utf.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A key of this test's own under HKEY_CURRENT_USER, removed afterwards.
class TTestKey {
public:
  TTestKey() {
    static std::atomic<int> counter{0};
    name_ = "Software\\OrvantaTests\\Steam" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
  }
  ~TTestKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(name_).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, Wide(name_).c_str());
    // The shared parent, Software\OrvantaTests, stays: removed once empty, it
    // could go while another test program was making its own key below it,
    // which then failed with ERROR_KEY_DELETED (seen: the programs of both
    // code pages at once in one prefix).
  }
  TTestKey(const TTestKey&) = delete;
  TTestKey& operator=(const TTestKey&) = delete;

  const std::string& Name() const { return name_; }
  void SetSteamPath(const std::string& path) {
    const std::wstring wide = Wide(path);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, Wide(name_).c_str(), L"SteamPath", REG_SZ, wide.c_str(),
                              static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

private:
  std::string name_;
};

std::string VdfEscaped(const std::string& path) {
  std::string out;
  for (char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

class SteamFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* f : {"Steam", "Steam\\steamapps", "Steam\\steamapps\\common", "Lib2", "Lib2\\steamapps",
                          "Lib2\\steamapps\\common", "Lib3", "Lib3\\steamapps", "Lib3\\steamapps\\common"})
      TTempFolder::MakeFolder(folder / f);
  }

  // Steam's own folder written as Steam writes it: forward slashes, lower case.
  std::string SteamPathAsWritten() const {
    std::string path = folder / "Steam";
    for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return path;
  }

  void InstallGame(const std::string& library) {
    TTempFolder::MakeFolder(folder / (library + "\\steamapps\\common\\Half-Life"));
    TTempFolder::WriteFile(folder / (library + "\\steamapps\\common\\Half-Life\\hl.exe"), "MZ");
  }

  void WriteLibraries(const std::string& text) {
    TTempFolder::WriteFile(folder / "Steam\\steamapps\\libraryfolders.vdf", text);
  }

  std::string ListingSteamAndLib2() const {
    return "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + VdfEscaped(folder / "Steam") +
           "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + VdfEscaped(folder / "Lib2") + "\"\n\t}\n}\n";
  }

  std::string Find() const { return FindSteamGameFolder(HKEY_CURRENT_USER, key.Name()); }

  TTempFolder folder;
  TTestKey key;
};

TEST_F(SteamFolderTest, NoSteamKeyOrNoPathFindsNothing) {
  EXPECT_EQ(Find(), "");
  key.SetSteamPath("");
  EXPECT_EQ(Find(), "");
  key.SetSteamPath(folder / "Missing");
  EXPECT_EQ(Find(), "");
}

TEST_F(SteamFolderTest, TheGameInSteamsOwnFolder) {
  key.SetSteamPath(SteamPathAsWritten());
  WriteLibraries(ListingSteamAndLib2());
  EXPECT_EQ(Find(), "") << "no hl.exe anywhere yet";
  InstallGame("Lib2");
  InstallGame("Steam");
  std::string expected = SteamPathAsWritten();
  for (char& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(Find(), expected + "\\steamapps\\common\\Half-Life") << "Steam's own folder comes first";
}

TEST_F(SteamFolderTest, TheGameInASecondLibrary) {
  key.SetSteamPath(SteamPathAsWritten());
  WriteLibraries(ListingSteamAndLib2());
  InstallGame("Lib2");
  EXPECT_EQ(Find(), folder / "Lib2\\steamapps\\common\\Half-Life");
}

// The list is UTF-8, as Steam writes it: a library in a folder with letters
// the ANSI code page may lack is found under its name as it is.
TEST_F(SteamFolderTest, ALibraryInAFolderOfAnyLettersIsFound) {
  for (const char* games : {"Игры", "游戏"}) {
    SCOPED_TRACE(games);
    const std::string library = folder / (std::string(games) + "\\SteamLibrary");
    const std::string gameFolder = library + "\\steamapps\\common\\Half-Life";
    TTempFolder::MakeFolder(gameFolder);
    key.SetSteamPath(SteamPathAsWritten());
    WriteLibraries("\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + VdfEscaped(library) +
                   "\"\n\t}\n}\n");
    EXPECT_EQ(Find(), "") << "the folder alone, without hl.exe, is no game folder";
    TTempFolder::WriteFile(gameFolder + "\\hl.exe", "MZ");
    EXPECT_EQ(Find(), gameFolder);
  }
}

TEST_F(SteamFolderTest, AnUnlistedLibraryOrAFolderWithoutHlExeIsNotTaken) {
  key.SetSteamPath(SteamPathAsWritten());
  WriteLibraries(ListingSteamAndLib2());
  InstallGame("Lib3");
  TTempFolder::MakeFolder(folder / "Lib2\\steamapps\\common\\Half-Life"); // the folder alone
  EXPECT_EQ(Find(), "");
}

TEST_F(SteamFolderTest, ADamagedOrHugeListAddsNoLibraryButSteamStillCounts) {
  key.SetSteamPath(SteamPathAsWritten());
  InstallGame("Lib2");
  const std::string good = ListingSteamAndLib2();
  std::string huge = good;
  huge.insert(huge.size() - 2, std::string(kMaxLibraryFoldersSize, ' '));
  for (const std::string& text : {good.substr(0, good.size() - 3), std::string("\x00\xff\x01", 3), huge}) {
    WriteLibraries(text);
    EXPECT_EQ(Find(), "") << text.size();
  }
  InstallGame("Steam");
  EXPECT_NE(Find(), "") << "Steam's own folder does not depend on the list";
  WriteLibraries(huge);
  EXPECT_NE(Find(), "");
}

} // namespace
