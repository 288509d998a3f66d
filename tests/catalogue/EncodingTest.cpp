// The encodings the settings and list files are written in: each file keeps
// the one it was read in; a new or ANSI file stays in the ANSI code page
// while every character fits it, byte for byte as Windows' own functions
// write it, and is written whole in UTF-16LE with its mark the first time one
// does not.

#include "TextFiles.h"
#include "IniFile.h"
#include "ModList.h"
#include "TempFolder.h"
#include "TextCoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TEncodingCase {
  const char* What;
  std::optional<std::string> File; // nothing: no file yet
  const char* Value;               // written to [S] k
  std::string On1251;              // the file's bytes afterwards, on each code page
  std::string On1252;
};

const TEncodingCase kCases[] = {
    {"new file, ASCII", std::nullopt, "C:\\Games\\hl.exe", "[S]\r\nk=C:\\Games\\hl.exe\r\n",
     "[S]\r\nk=C:\\Games\\hl.exe\r\n"},
    {"new file, Cyrillic", std::nullopt, "C:\\Игры\\hl.exe", "[S]\r\nk=C:\\\xC8\xE3\xF0\xFB\\hl.exe\r\n",
     Utf16File(u"[S]\r\nk=C:\\\u0418\u0433\u0440\u044B\\hl.exe\r\n")},
    {"new file, Chinese", std::nullopt, "C:\\游戏", Utf16File(u"[S]\r\nk=C:\\\u6E38\u620F\r\n"),
     Utf16File(u"[S]\r\nk=C:\\\u6E38\u620F\r\n")},
    {"ANSI file in place, Latin-1 letter", "[S]\r\nk=a\r\n", "é", Utf16File(u"[S]\r\nk=\u00E9\r\n"),
     "[S]\r\nk=\xE9\r\n"},
    {"ANSI file whose other lines hold the code page's letters", "[\xC0]\r\n[S]\r\nk=a\r\n", "游戏",
     Utf16File(u"[\u0410]\r\n[S]\r\nk=\u6E38\u620F\r\n"),
     Utf16File(u"[\u00C0]\r\n[S]\r\nk=\u6E38\u620F\r\n")},
    {"UTF-8 file without a mark stays UTF-8", "[S]\r\nk=Мод\r\n", "游戏", "[S]\r\nk=游戏\r\n",
     "[S]\r\nk=游戏\r\n"},
    {"UTF-8 file with its mark stays so", "\xEF\xBB\xBF[S]\r\nk=a\r\n", "Мод", "\xEF\xBB\xBF[S]\r\nk=Мод\r\n",
     "\xEF\xBB\xBF[S]\r\nk=Мод\r\n"},
    {"UTF-16 file stays UTF-16", Utf16File(u"[S]\r\nk=a\r\n"), "Мод",
     Utf16File(u"[S]\r\nk=\u041C\u043E\u0434\r\n"), Utf16File(u"[S]\r\nk=\u041C\u043E\u0434\r\n")},
    // Bytes of the code page that would read back as UTF-8 ("Рё" in 1251 is
    // the UTF-8 of "и") would mean another text: such a file goes to UTF-16.
    {"ANSI bytes that are UTF-8", std::nullopt, "Рё", Utf16File(u"[S]\r\nk=\u0420\u0451\r\n"),
     Utf16File(u"[S]\r\nk=\u0420\u0451\r\n")},
};

TEST(FileEncoding, FollowsTheFileAndTheCodePage) {
  ASSERT_TRUE(AnsiCodePage() == 1251 || AnsiCodePage() == 1252) << AnsiCodePage();
  for (const TEncodingCase& c : kCases) {
    TTempFolder folder;
    const std::string path = folder / "test.ini";
    if (c.File) TTempFolder::WriteFile(path, *c.File);
    TIniFile ini(path);
    ini.WriteString("S", "k", c.Value);
    ini.UpdateFile();
    EXPECT_EQ(TTempFolder::ReadFile(path), AnsiCodePage() == 1251 ? c.On1251 : c.On1252) << c.What;
    EXPECT_EQ(TIniFile(path).ReadString("S", "k", "none"), c.Value) << c.What;
  }
}

// Bytes of ASCII only are taken as they are, without the code page: as the
// code page would read them, NUL included, and still ANSI. A single byte of
// 0x80 or above, first or last, sends the whole file through the code page.
TEST(FileEncoding, AsciiBytesReadAsTheCodePageReadsThem) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  const struct {
    const char* What;
    std::string Bytes, On1251, On1252;
  } cases[] = {
      {"every ASCII byte", ascii, ascii, ascii},
      {"a letter of the code page first", "\xC0" + ascii, "\u0410" + ascii, "\u00C0" + ascii},
      {"a letter of the code page last", ascii + "\xC0", ascii + "\u0410", ascii + "\u00C0"},
      {"NUL before a letter of the code page", std::string("k=\0\xE9", 4), std::string("k=\0\u0439", 5),
       std::string("k=\0\u00E9", 5)},
  };
  for (const auto& c : cases) {
    const TDecodedText text = DecodeText(c.Bytes, true);
    EXPECT_EQ(text.Encoding, TTextEncoding::Ansi) << c.What;
    EXPECT_EQ(text.Text, AnsiCodePage() == 1251 ? c.On1251 : c.On1252) << c.What;
    std::string bytes;
    EXPECT_TRUE(EncodeText(text, bytes)) << c.What;
    EXPECT_EQ(bytes, c.Bytes) << c.What;
  }
}

// Once a file has turned to UTF-16, it stays UTF-16, also when what needed it
// is gone again.
TEST(FileEncoding, AFileThatTurnedToUtf16StaysSo) {
  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  SaveModToFile(path, {"Mod", "1", "mod", "C:\\hl.exe"});
  EXPECT_EQ(TTempFolder::ReadFile(path), "[Mod]\r\nmodpath=mod\r\nmodversion=1\r\nmodicon=C:\\hl.exe\r\n");
  SaveModToFile(path, {"游戏", "1", "youxi", "C:\\hl.exe"});
  RemoveModFromFile(path, "游戏");
  EXPECT_EQ(TTempFolder::ReadFile(path),
            Utf16File(u"[Mod]\r\nmodpath=mod\r\nmodversion=1\r\nmodicon=C:\\hl.exe\r\n"));
  EXPECT_EQ(LoadModList(path), (std::vector<std::string>{"Half-Life", "Mod"}));
}

// A key written with the value it holds is not written again: nothing
// changes on disk, not even an ANSI file's missing last line end.
TEST(FileEncoding, AnUnchangedValueIsNotRewritten) {
  const std::string files[] = {"[S]\r\nk=a", "[S]\r\nk = \"a\" \r\n", Utf16File(u"[S]\r\nk=a")};
  for (const std::string& bytes : files) {
    TTempFolder folder;
    const std::string path = folder / "test.ini";
    TTempFolder::WriteFile(path, bytes);
    TIniFile ini(path);
    ini.WriteString("S", "K", "a");
    ini.UpdateFile();
    EXPECT_EQ(TTempFolder::ReadFile(path), bytes);
  }
}

} // namespace
