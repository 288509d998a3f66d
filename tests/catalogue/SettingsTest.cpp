/*
 * Checks how LoadSettings and SaveSettings treat config.ini, always inside a temporary folder.
 * Some tests save and compare the resulting text, some write the text by hand and load it, and
 * others save and load in turn. Each test makes its own folder, so no file carries over between
 * tests.
 */
#include "Errors.h"
#include "Settings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, FirstStartGivesTheDefaultsAndCreatesNoFile) {
  TTempFolder folder;
  const TSettings s = LoadSettings(folder / "config.ini");
  EXPECT_EQ(s.HLPath, "<не задано>");
  EXPECT_FALSE(s.Hide);
  EXPECT_FALSE(s.Autorun);
  EXPECT_EQ(s.Page, 2);
  EXPECT_FALSE(TTempFolder::Exists(folder / "config.ini"));
}

TEST(Settings, FirstSaveWritesTheFourKeysInOrder) {
  TTempFolder folder;
  SaveSettings(folder / "config.ini", {"C:\\Sierra\\Half-Life\\hl.exe", false, true, 0});
  EXPECT_EQ(TTempFolder::ReadFile(folder / "config.ini"),
            "[Settings]\r\nHLPath=C:\\Sierra\\Half-Life\\hl.exe\r\nHide=0\r\nAutorun=1\r\npage=0\r\n");
}

TEST(Settings, RoundTripsEveryField) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  // All cases share one path, so the second and third saves update an existing file.
  const TSettings cases[] = {{"", true, false, -1}, {"<не задано>", false, true, 3}, {"D:\\g\\hl.exe", true, true, 0}};
  for (const TSettings& in : cases) {
    SaveSettings(path, in);
    const TSettings out = LoadSettings(path);
    EXPECT_EQ(out.HLPath, in.HLPath);
    EXPECT_EQ(out.Hide, in.Hide);
    EXPECT_EQ(out.Autorun, in.Autorun);
    EXPECT_EQ(out.Page, in.Page);
  }
}

TEST(Settings, ValuesAreReadAsIntegersWithTheirDefaults) {
  // Text that is not a number gives the default, while any nonzero number makes Hide true. "$1"
  // must give 1, not the default 2, which shows that a leading $ is understood.
  struct TCase {
    const char* Hide;
    const char* Page;
    bool ExpectHide;
    int ExpectPage;
  } const cases[] = {{"yes", "abc", false, 2}, {"2", "7", true, 7}, {"0x1", "-1", true, -1},
                     {"$0", "$1", false, 1},   {"", "", false, 2}};
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  for (const TCase& c : cases) {
    TTempFolder::WriteFile(path, std::string("[settings]\r\nhide=") + c.Hide + "\r\nPAGE=" + c.Page + "\r\n");
    const TSettings s = LoadSettings(path);
    EXPECT_EQ(s.Hide, c.ExpectHide) << c.Hide;
    EXPECT_EQ(s.Page, c.ExpectPage) << c.Page;
  }
}

// Section and key names match regardless of case and keep their spelling and place; the missing
// Hide and Autorun go at the section's end.
TEST(Settings, SaveKeepsWhatAUserAddedAndUpdatesInPlace) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  TTempFolder::WriteFile(path, "; mine\r\n[Extra]\r\nx=1\r\n[settings]\r\npage=2\r\nmine=yes\r\nhlpath=old\r\n");
  SaveSettings(path, {"new", true, false, 0});
  EXPECT_EQ(TTempFolder::ReadFile(path),
            "; mine\r\n[Extra]\r\nx=1\r\n[settings]\r\npage=0\r\nmine=yes\r\nhlpath=new\r\nHide=1\r\nAutorun=0\r\n");
}

TEST(Settings, EmptyGamePathIsStoredAndReadBackEmpty) {
  TTempFolder folder;
  SaveSettings(folder / "config.ini", {"", false, false, 0});
  // An empty value must stay distinct from a missing file, which loads as "<не задано>".
  EXPECT_NE(TTempFolder::ReadFile(folder / "config.ini").find("HLPath=\r\n"), std::string::npos);
  EXPECT_EQ(LoadSettings(folder / "config.ini").HLPath, "");
}

} // namespace
