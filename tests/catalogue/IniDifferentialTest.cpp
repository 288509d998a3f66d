// Our INI layer beside the system's own private-profile functions: each case
// puts the same file through TIniFile and through GetPrivateProfileStringW,
// GetPrivateProfileSectionNamesW or WritePrivateProfileStringW, each on its
// own copy, and compares the text they read (ours is UTF-8, the system's
// UTF-16 is taken to UTF-8) and the bytes they leave.
//
// Our layer departs from Windows on purpose in how it codes a file's text,
// so that no name in any script is lost: it recognises a UTF-8 byte-order
// mark; it reads a file without a mark that is valid UTF-8 and holds a byte
// above 127 as UTF-8; a new or ANSI file that is given a character its code
// page lacks is written whole as UTF-16LE with its mark; and a write of the
// value a key already has does not rewrite the file. The cases keep to text
// where that makes no difference (ASCII, and ANSI text the code page holds,
// which is not valid UTF-8), except where a case says so.
//
// Under Wine the system's functions are Wine's, and Wine departs from Windows
// in a few known ways (it rewrites the whole file from what it parsed, it ends
// a header name at the last ']', ...). A case that meets one of those carries
// the reason and Windows' answer instead: we must give that answer, and Wine
// must still give another, so that a mark that has gone stale is noticed.

#include "IniFile.h"
#include "System.h"
#include "TempFolder.h"
#include "Utf.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <vector>

namespace {

using namespace std::string_literals;

enum class TKind { Read, Sections, Write, Erase };

struct TOperation {
  TKind Kind;
  const char* Section = nullptr;
  const char* Key = nullptr;
  const char* Value = nullptr; // the default of a read, the value of a write
};

TOperation Read(const char* section, const char* key, const char* defaultValue) {
  return {TKind::Read, section, key, defaultValue};
}
TOperation Sections() { return {TKind::Sections}; }
TOperation Write(const char* section, const char* key, const char* value) {
  return {TKind::Write, section, key, value};
}
TOperation Erase(const char* section) { return {TKind::Erase, section}; }

// What an operation gives: the value read; the section names, each followed
// by a NUL as GetPrivateProfileSectionNamesW lists them; or, after a write,
// the file's bytes (nullopt: there is no file).
using TOutcome = std::optional<std::string>;

struct TWineDeviation {
  const char* Reason = nullptr; // nullptr: Wine answers as Windows does
  TOutcome Windows;
};

TWineDeviation WineDeparts(const char* reason, std::string windowsAnswer) { return {reason, windowsAnswer}; }

struct TCase {
  const char* Rule;
  std::optional<std::string> File; // nullopt: no file at all
  TOperation Operation;
  TWineDeviation Deviation = {};
  bool FileInAnsi = false; // File is UTF-8 here, and stored in the ANSI code page
};

constexpr bool kAnsiFile = true;

const TCase kCases[] = {
    // Reading
    {"blanks around a header and its name", " \t[ \tS \t]\r\nk=v\r\n", Read("S", "k", "d")},
    {"blanks around a key and its value", "[s]\r\n\t key \t=\t v \t\r\n", Read("s", "key", "d")},
    {"one pair of outer quotes removed", "[s]\r\nk=  \"  v  \"  \r\n", Read("s", "k", "d")},
    {"unmatched quotes kept", "[s]\r\nk=\"v'\r\n", Read("s", "k", "d")},
    {"letter case ignored", "[TestSec]\r\nTestKey=v\r\n", Read("TESTSEC", "testkey", "d")},
    {"spaces around the arguments ignored", "[S]\r\nk=v\r\n", Read(" S ", " k ", "d")},
    {"first of two keys wins", "[s]\r\nk=1\r\nk=2\r\n", Read("s", "k", "d")},
    {"only the first of two sections is searched", "[S]\r\na=1\r\n[S]\r\nk=v\r\n", Read("S", "k", "d")},
    {"a line without = is no key", "[s]\r\nname3\r\n", Read("s", "name3", "d")},
    {"CR line ends", "[s]\rx=1\rk=v\r", Read("s", "k", "d")},
    {"LF line ends", "[s]\nx=1\nk=v\n", Read("s", "k", "d")},
    {"no final line end", "[s]\r\nk=v", Read("s", "k", "d")},
    {"the default loses its trailing spaces", "", Read("s", "k", "one two  ")},
    {"no file gives the default", std::nullopt, Read("s", "k", "d")},
    {"Cyrillic letter case ignored (1251)", "[Ёлка]\r\nКлюч=v\r\n", Read("ёЛКА", "кЛЮЧ", "d"),
     WineDeparts("Wine folds the case of ASCII letters only", "v"), kAnsiFile},
    {"an ANSI value read as text (1251)", "[Игры]\r\nпуть=C:\\Игры\\hl.exe\r\n", Read("Игры", "путь", "d"), {},
     kAnsiFile},
    {"a comment line is no key", "[s]\r\n ;k=v\r\n", Read("s", ";k", "d"),
     WineDeparts("Wine reads a comment line ;k=v as the key ;k", "d")},
    {"a tab around an argument is not ignored", "[S]\r\nk=v\r\n", Read("\tS", "k", "d"),
     WineDeparts("Wine ignores tabs around the arguments as well as spaces", "d")},
    {"a header without ]", "[S   \r\nk=v\r\n", Read("S", "k", "d"),
     WineDeparts("Wine takes a header line without ] for a key line", "v")},
    {"lines before the first header belong to no section", "k=v\r\n[S]\r\nx=1\r\n", Read("", "k", "d"),
     WineDeparts("Wine puts the lines before the first header in a section named \"\"", "d")},
    // Windows' answer is "d": its first line begins with the mark. We
    // recognise the mark on purpose, as Wine does.
    {"a UTF-8 BOM is recognised", "\xef\xbb\xbf[S]\r\nk=v\r\n", Read("S", "k", "d")},

    // Listing the sections
    {"every header in file order, trimmed, duplicates kept",
     "junk\r\n[ one ]\r\nk=v\r\n;[no]\r\n[two]\r\n[ONE]\r\n", Sections()},
    {"no file has no sections", std::nullopt, Sections()},
    {"a header name ends at the first ]", "[sec]x]\r\nk=v\r\n", Sections(),
     WineDeparts("Wine ends a header name at the last ]", "sec\0"s)},

    // Writing a key
    {"no file: created holding the section", std::nullopt, Write("S", "k", "v")},
    {"a new section goes at the end, no blank line before it", "[A]\r\na=1\r\n", Write("B", "b", "2")},
    {"a line end goes before a new section", "[A]\r\na=1", Write("B", "b", "2")},
    {"a changed key keeps its place and spelling", "[Sec]\r\nTestKey=a\r\nz=1\r\n",
     Write("SEC", "testkey", "b")},
    {"a changed last line gets its line end", "[S]\r\nk=a", Write("S", "k", "b")},
    {"a ] in a written section name is kept", std::nullopt, Write("a]b", "k", "v")},
    {"writes go to the first of two sections and keys", "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\n",
     Write("s", "K", "4")},
    {"junk before the first header is kept", "junk\r\nx=1\r\n[A]\r\na=1\r\n", Write("A", "b", "2")},
    {"a new key goes after the section's last key line", "[S]\r\na=1\r\n;c\r\n[T]\r\nt=1\r\n",
     Write("S", "z", "2"),
     WineDeparts("Wine adds a new key at the end of its section, below the comment lines",
                 "[S]\r\na=1\r\nz=2\r\n;c\r\n[T]\r\nt=1\r\n")},
    {"spaces around written names removed", std::nullopt, Write("  sec ", " key ", "v"),
     WineDeparts("Wine keeps the trailing spaces of a new section or key name", "[sec]\r\nkey=v\r\n")},
    {"the value is written as given", std::nullopt, Write("S", "k", " \"v\" "),
     WineDeparts("Wine strips the leading blanks of a written value", "[S]\r\nk= \"v\" \r\n")},
    {"lines a write does not touch keep their bytes", "[A]\n\nk = v\n", Write("B", "b", "2"),
     WineDeparts("Wine rewrites the whole file: blank lines go, k = v becomes k=v, LF becomes CR LF",
                 "[A]\n\nk = v\n[B]\r\nb=2\r\n")},
    // Windows writes the file again; we leave it, on purpose, as Wine does
    // (which would otherwise rewrite the whole file, see above).
    {"writing the value a key has leaves the file", "[A]\n\nk = v\n", Write("a", "K", "v")},
    {"an ANSI value written in place (1251)", "[Игры]\r\nпуть=a\r\n[Б]\r\n", Write("игры", "ПУТЬ", "Ёлка"),
     WineDeparts("Wine folds the case of ASCII letters only", "[Игры]\r\nпуть=Ёлка\r\n[Б]\r\n"), kAnsiFile},
    {"a new ANSI key in an ANSI file (1251)", "[Игры]\r\nпуть=a\r\n", Write("Игры", "имя", "Ёлка"), {},
     kAnsiFile},

    // Erasing a section
    {"erase removes the header and key lines", "[A]\r\na=1\r\n[B]\r\nb=1\r\n[C]\r\nc=1\r\n", Erase("b")},
    {"erase of an absent section changes nothing", "[A]\r\na=1", Erase("B")},
    {"erase of the last section without final line end", "[A]\r\na=1\r\n[B]\r\nb=1", Erase("B")},
    {"erase keeps the section's comment lines", ";c0\r\n[S]\r\n;c1\r\nk=v\r\n[T]\r\n", Erase("S"),
     WineDeparts("Wine deletes the comment lines of an erased section", ";c0\r\n;c1\r\n[T]\r\n")},
    {"erase on no file leaves an empty file", std::nullopt, Erase("S"),
     WineDeparts("Wine creates no file when erasing from a missing one", "")},
};

TOutcome FileBytes(const std::string& path) {
  if (!TTempFolder::Exists(path)) return std::nullopt;
  return TTempFolder::ReadFile(path);
}

TOutcome RunOurs(const TOperation& op, const std::string& path) {
  TIniFile ini(path);
  switch (op.Kind) {
  case TKind::Read:
    return ini.ReadString(op.Section, op.Key, op.Value);
  case TKind::Sections: {
    std::string list;
    for (const std::string& name : ini.ReadSections()) list += name + '\0';
    return list;
  }
  case TKind::Write:
    ini.WriteString(op.Section, op.Key, op.Value);
    break;
  case TKind::Erase:
    ini.EraseSection(op.Section);
    break;
  }
  ini.UpdateFile();
  return FileBytes(path);
}

// An argument of the system's functions: the text in UTF-16, or null.
class TWideArgument {
public:
  explicit TWideArgument(const char* utf8) : null_(!utf8), text_(utf8 ? Wide(utf8) : std::wstring()) {}
  const wchar_t* Get() const { return null_ ? nullptr : text_.c_str(); }

private:
  bool null_;
  std::wstring text_;
};

TOutcome RunSystem(const TOperation& op, const std::string& path) {
  const TWideArgument section(op.Section), key(op.Key), value(op.Value);
  const std::wstring file = Wide(path);
  // Far larger than any answer here, so nothing is cut.
  std::vector<wchar_t> buffer(65536);
  const DWORD size = static_cast<DWORD>(buffer.size());
  switch (op.Kind) {
  case TKind::Read:
    return Utf8(buffer.data(),
                GetPrivateProfileStringW(section.Get(), key.Get(), value.Get(), buffer.data(), size, file.c_str()));
  case TKind::Sections:
    // The names, each with its NUL; the count leaves out the list's final NUL.
    return Utf8(buffer.data(), GetPrivateProfileSectionNamesW(buffer.data(), size, file.c_str()));
  case TKind::Write:
    EXPECT_TRUE(WritePrivateProfileStringW(section.Get(), key.Get(), value.Get(), file.c_str())) << GetLastError();
    break;
  case TKind::Erase:
    // A null key erases the section.
    EXPECT_TRUE(WritePrivateProfileStringW(section.Get(), nullptr, nullptr, file.c_str())) << GetLastError();
    break;
  }
  return FileBytes(path);
}

std::string CaseName(const ::testing::TestParamInfo<TCase>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char* c = info.param.Rule; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Rule; }

class IniDifferential : public ::testing::TestWithParam<TCase> {};

TEST_P(IniDifferential, AnswersAsWindows) {
  const TCase& c = GetParam();
  TTempFolder folder;
  const std::string ours = folder / "ours.ini";
  const std::string system = folder / "system.ini";
  if (c.File) {
    std::string bytes = *c.File;
    if (c.FileInAnsi) {
      ASSERT_TRUE(AnsiFromUtf8(*c.File, bytes)) << "the code page " << GetACP() << " lacks a letter";
    }
    TTempFolder::WriteFile(ours, bytes);
    TTempFolder::WriteFile(system, bytes);
  }

  const TOutcome ourAnswer = RunOurs(c.Operation, ours);
  const TOutcome systemAnswer = RunSystem(c.Operation, system);
  if (!c.Deviation.Reason) {
    EXPECT_EQ(ourAnswer, systemAnswer) << c.Rule;
    return;
  }
  // After a write the answer is the file's bytes: in the ANSI code page too.
  TOutcome windows = c.Deviation.Windows;
  if (windows && c.FileInAnsi && (c.Operation.Kind == TKind::Write || c.Operation.Kind == TKind::Erase)) {
    ASSERT_TRUE(AnsiFromUtf8(*c.Deviation.Windows, *windows));
  }
  EXPECT_EQ(ourAnswer, windows) << c.Rule << ": Windows' answer";
  EXPECT_NE(systemAnswer, windows)
      << c.Rule << ": Wine now gives Windows' answer, so the mark \"" << c.Deviation.Reason << "\" is stale";
}

INSTANTIATE_TEST_SUITE_P(Rules, IniDifferential, ::testing::ValuesIn(kCases), CaseName);

// The ANSI cases are Cyrillic text, which needs Windows-1251; Wine takes it
// from LC_ALL=ru_RU.UTF-8.
TEST(IniDifferentialSetup, RunsInCodePage1251) { EXPECT_EQ(GetACP(), 1251u); }

} // namespace
