// The INI layer against the rules the Windows private-profile functions
// follow (as observed on real Windows), one table per kind of operation.

#include "Errors.h"
#include "IniFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

namespace {

using namespace std::string_literals;

// Test names from the rule they check.
template <typename T> std::string RuleName(const ::testing::TestParamInfo<T>& info) {
  // Googletest takes only letters, digits and underscores in a parameter's name and needs each
  // name to be unique. The index in front keeps two rules apart even when dropping their
  // punctuation leaves the same letters. Row 0, "CR only line ends", becomes 0_CRonlylineends.
  std::string name = std::to_string(info.index) + "_";
  // std::isalnum is undefined for a negative value other than EOF, and plain char may be signed,
  // hence the cast.
  for (const char* c = info.param.Rule; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

// One row is one ReadString call on a file holding exactly these bytes. Most rows use "d" as the
// default and "v" as the stored value, so the result shows whether the key was found.
struct TReadCase {
  const char* Rule;
  // An empty string is not the same as nullopt: it creates a file of no bytes.
  std::optional<std::string> File; // nullopt: no file at all
  const char* Section;
  const char* Key;
  const char* Default;
  // nullptr marks the two rows whose value is awkward as a plain literal; the test body picks
  // their expected text by file size. A further nullptr row must fit one of those two branches and
  // must have a File, since its size is read without a check.
  const char* Expected;
};

// The row with \0 needs the s suffix: a string made from the bare literal would end at the NUL,
// and the file would be cut after "k=a". The "empty value" row expects "" and not "d", so a key
// that is present but empty does not fall back to the default.
const TReadCase kReadCases[] = {
    {"CR only line ends", "[section1]\rname1=val1\r", "section1", "name1", "d", "val1"},
    {"LF only line ends", "[s]\nk=v\n", "s", "k", "d", "v"},
    {"no final line end", "[s]\r\nk=v", "s", "k", "d", "v"},
    {"blank lines before", "\r\n\r\n[S]\r\nk=v", "S", "k", "d", "v"},
    {"blanks before the bracket", " \t[S]\r\nk=v\r\n", "S", "k", "d", "v"},
    {"name ends at the first ]", "[sec]whoops]\r\nk=v\r\n", "sec", "k", "d", "v"},
    {"rest of a header line is no key", "[S]k=v\r\n", "S", "k", "d", "d"},
    {"header without ]", "[S   \r\nk=v\r\n", "S", "k", "d", "v"},
    {"S] is not a header", "[A]\r\nS]\r\n[B]\r\nk=v\r\n", "S]", "k", "d", "d"},
    {"[ inside the name", "[[sec]\r\nk=v\r\n", "[sec", "k", "d", "v"},
    {"; inside the name", "[;x]\r\nk=v\r\n", ";x", "k", "d", "v"},
    {"quotes inside the name are literal", "['S']\r\nk=v\r\n", "S", "k", "d", "d"},
    {"quoted name found with its quotes", "['S']\r\nk=v\r\n", "'S'", "k", "d", "v"},
    {"name trimmed inside brackets", "[ \tsection1 \t]\r\nk=v\r\n", "section1", "k", "d", "v"},
    {"[] is the empty section", "[]\r\nk=v\r\n", "", "k", "d", "v"},
    {"keys before any header are unreachable", "k=v\r\n[S]\r\nx=1\r\n", "", "k", "d", "d"},
    {"comment line", "[s]\r\n ;k=v\r\n", "s", ";k", "d", "d"},
    {"comment is not its key either", "[s]\r\n;k=v\r\n", "s", "k", "d", "d"},
    {"# starts no comment", "[s]\r\n#k=v\r\n", "s", "#k", "d", "v"},
    {"; inside a value is literal", "[s]\r\nk=a ;b\r\n", "s", "k", "d", "a ;b"},
    {"key trimmed of blanks", "[s]\r\n\t key \t=v\r\n", "s", "key", "d", "v"},
    {"split at the first =", "[s]\r\nk=a=b\r\n", "s", "k", "d", "a=b"},
    {"empty key", "[s]\r\n=v\r\n", "s", "", "d", "v"},
    {"line without = is no key", "[s]\r\nname3\r\n", "s", "name3", "d", "d"},
    {"value trimmed of blanks", "[s]\r\nk= \tv \t\v\r\n", "s", "k", "d", "v"},
    {"outer double quotes removed", "[s]\r\nk=  \"  v  \"  \r\n", "s", "k", "d", "  v  "},
    {"outer single quotes removed", "[s]\r\nk='\"v\"'\r\n", "s", "k", "d", "\"v\""},
    {"mismatched quotes kept", "[s]\r\nk=\"v'\r\n", "s", "k", "d", "\"v'"},
    {"mismatched nested quotes kept", "[s]\r\nk='\"v'\"\r\n", "s", "k", "d", "'\"v'\""},
    {"lone quote kept", "[s]\r\nk=\"\r\n", "s", "k", "d", "\""},
    {"empty value", "[s]\r\nk=\r\n", "s", "k", "d", ""},
    {"case-blind section and key", "[TestSec]\r\nTestKey=v\r\n", "TESTSEC", "testkey", "d", "v"},
    {"case-blind Cyrillic", "[Мод]\r\nk=v\r\n", "мОД", "k", "d", "v"},
    {"case-blind Greek", "[Δελτα]\r\nk=v\r\n", "δΕΛΤΑ", "k", "d", "v"},
    {"spaces around arguments ignored", "[S]\r\nk=v\r\n", " S ", " k ", "d", "v"},
    {"tab around the section argument", "[S]\r\nk=v\r\n", "\tS", "k", "d", "d"},
    {"trailing tab on the key argument", "[S]\r\nk=v\r\n", "S", "k\t", "d", "d"},
    {"first duplicate key wins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "d", "1"},
    {"only the first duplicate section", "[S]\r\n[S]\r\nk=v\r\n", "S", "k", "d", "d"},
    {"UTF-8 mark is a mark: the first section reads", "\xef\xbb\xbf[S]\r\nk=v\r\n[T]\r\nk=w\r\n", "S", "k", "d", "v"},
    {"later sections after a BOM", "\xef\xbb\xbf[S]\r\nk=v\r\n[T]\r\nk=w\r\n", "T", "k", "d", "w"},
    {"NUL bytes are ordinary text", "[s]\r\nk=a\0b\r\n"s, "s", "k", "d", nullptr},
    {"missing key: default", "[s]\r\n", "s", "k", "dflt", "dflt"},
    {"default loses trailing spaces only", "[s]\r\n", "s", "k", "one two  ", "one two"},
    {"default keeps trailing tabs", "[s]\r\n", "s", "k", "a\t", "a\t"},
    {"missing file: default", std::nullopt, "s", "k", "dflt", "dflt"},
    {"empty file: default", "", "s", "k", "dflt", "dflt"},
    {"value not wrapped at 2047", "[s]\r\nk=" + std::string(5000, 'x') + "\r\n", "s", "k", "d", nullptr},
};

// Googletest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const TReadCase& c, std::ostream* os) { *os << c.Rule; }

class IniRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(IniRead, FollowsTheRule) {
  const TReadCase& c = GetParam();
  TTempFolder folder;
  const std::string path = folder / "test.ini";
  // With nullopt nothing is created, so the read below meets a path that does not exist.
  if (c.File) TTempFolder::WriteFile(path, *c.File);

  const std::string value = TIniFile(path).ReadString(c.Section, c.Key, c.Default);
  if (c.Expected) {
    EXPECT_EQ(value, c.Expected) << c.Rule;
  } else if (c.File->size() > 100) {
    // This row's file has 5009 bytes: 7 before the value, 5000 of value and 2 of line end. The NUL
    // row's has 12, so the limit of 100 tells them apart.
    EXPECT_EQ(value, std::string(5000, 'x')) << c.Rule;
  } else {
    // The length is given because the literal alone would stop at the NUL and make "a", which
    // would hide a value cut short.
    EXPECT_EQ(value, std::string("a\0b", 3)) << c.Rule;
  }
  // Compared in both directions: a file the row supplied must still be there after the read, and
  // one it did not supply must still be absent.
  EXPECT_EQ(TTempFolder::Exists(path), c.File.has_value()) << "reading never creates the file";
}

INSTANTIATE_TEST_SUITE_P(Rules, IniRead, ::testing::ValuesIn(kReadCases), RuleName<TReadCase>);

// A null Key selects EraseSection, and Value is then not used.
struct TWriteStep {
  const char* Section;
  const char* Key; // nullptr: erase the section
  const char* Value;
};

struct TWriteCase {
  const char* Rule;
  std::optional<std::string> File;
  // Order matters, since each step works on what the one before saved. In the row for ; keys,
  // every new line goes straight below the last key line, and a comment does not count as one. So
  // z, ;y, a, ;b, ;c end up as z, a, ;c, ;b, ;y.
  std::vector<TWriteStep> Steps;
  // The whole file, compared byte for byte, so line ends and NULs count too.
  std::string Expected;
};

// In the row about the UTF-16 mark, erasing [S] and a=1 would move the bytes FF FE to the start of
// the file, where they would mark all of it as UTF-16. The expected blank line keeps them off the
// first position.
const TWriteCase kWriteCases[] = {
    {"new file", std::nullopt, {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
    {"empty file", "", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
    {"spaces trimmed from names", std::nullopt, {{"  sec ", " key ", "v"}}, "[sec]\r\nkey=v\r\n"},
    {"value written as given", std::nullopt, {{"S", "k", " v "}}, "[S]\r\nk= v \r\n"},
    {"empty value", std::nullopt, {{"App", "key", ""}}, "[App]\r\nkey=\r\n"},
    {"quotes in a name kept", std::nullopt, {{"'S'", "k", "v"}}, "['S']\r\nk=v\r\n"},
    {"] in a name written raw", std::nullopt, {{"a]b", "k", "v"}}, "[a]b]\r\nk=v\r\n"},
    {"new section appended, no blank line", "[A]\r\na=1\r\n", {{"B", "b", "2"}}, "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
    {"line end added before a new section", "[A]\r\na=1", {{"B", "b", "2"}}, "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
    {"junk and NULs kept", "junk\0\0x=1"s, {{"S", "k", "v"}},
     "junk\0\0x=1\r\n[S]\r\nk=v\r\n"s},
    {"UTF-8 mark kept", "\xef\xbb\xbf", {{"S", "k", "v"}}, "\xef\xbb\xbf[S]\r\nk=v\r\n"},
    {"existing key changes in place, spelling kept", "[s]\r\nTestKey=a\r\nz=1\r\n", {{"S", "TESTKEY", "b"}},
     "[s]\r\nTestKey=b\r\nz=1\r\n"},
    {"last line without end gets CR LF", "[S]\r\nk=a", {{"S", "k", "b"}}, "[S]\r\nk=b\r\n"},
    {"LF line end of a changed key kept", "[S]\nk=a\nz=1\n", {{"S", "k", "b"}}, "[S]\nk=b\nz=1\n"},
    {"new keys after the last key line", "[S]\r\nb=1\r\n;c\r\na=1\r\n", {{"S", "z", ""}, {"S", "y", ""}},
     "[S]\r\nb=1\r\n;c\r\na=1\r\nz=\r\ny=\r\n"},
    {"comment after the last key stays below", "[S]\r\na=1\r\n;c\r\n[T]\r\n", {{"S", "z", "2"}},
     "[S]\r\na=1\r\nz=2\r\n;c\r\n[T]\r\n"},
    {"new key in a section without keys", "[S]\r\n;c\r\n[T]\r\n", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n;c\r\n[T]\r\n"},
    {"new key after a header without line end", "[S]", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
    {"new key before trailing blank lines", "[S]\r\na=1\r\n\r\n[T]\r\n", {{"S", "b", "2"}},
     "[S]\r\na=1\r\nb=2\r\n\r\n[T]\r\n"},
    {"; keys write new comment lines",
     std::nullopt,
     {{"S", "z", ""}, {"S", ";y", ""}, {"S", "a", ""}, {"S", ";b", ""}, {"S", ";c", ""}},
     "[S]\r\nz=\r\na=\r\n;c=\r\n;b=\r\n;y=\r\n"},
    {"writes go to the first duplicate section", "[S]\r\na=1\r\n[S]\r\na=2\r\n", {{"s", "a", "3"}},
     "[S]\r\na=3\r\n[S]\r\na=2\r\n"},
    {"case-blind section match on write", "[Example Mod]\r\nmodpath=x\r\n", {{"EXAMPLE MOD", "modpath", "y"}},
     "[Example Mod]\r\nmodpath=y\r\n"},
    {"erase: header and keys go, comments stay", ";c0\r\n[S]\r\n;c1\r\nk=v\r\n[T]\r\n;c2\r\n",
     {{"S", nullptr, nullptr}, {"T", nullptr, nullptr}}, ";c0\r\n;c1\r\n;c2\r\n"},
    {"erase keeps other sections whole", "[A]\r\na=1\r\n[B]\r\nb=1\r\n[C]\r\nc=1\r\n", {{"b", nullptr, nullptr}},
     "[A]\r\na=1\r\n[C]\r\nc=1\r\n"},
    {"erase the first of duplicate sections", "[S]\r\na=1\r\n[S]\r\na=2\r\n", {{"S", nullptr, nullptr}},
     "[S]\r\na=2\r\n"},
    {"erase that would leave the UTF-16 mark first keeps a blank line before it",
     "[S]\r\na=1\r\n\xFF\xFE\r\n[T]\r\nb=2\r\n", {{"S", nullptr, nullptr}}, "\r\n\xFF\xFE\r\n[T]\r\nb=2\r\n"},
    {"erase an absent section", "[A]\r\na=1", {{"B", nullptr, nullptr}}, "[A]\r\na=1"},
    {"erase on a missing file leaves it empty", std::nullopt, {{"B", nullptr, nullptr}}, ""},
    {"erase the last section without final line end", "[A]\r\na=1\r\n[B]\r\nb=1", {{"B", nullptr, nullptr}},
     "[A]\r\na=1\r\n"},
};

void PrintTo(const TWriteCase& c, std::ostream* os) { *os << c.Rule; }

class IniWrite : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(IniWrite, LeavesTheBytesWindowsLeaves) {
  const TWriteCase& c = GetParam();
  TTempFolder folder;
  const std::string path = folder / "test.ini";
  if (c.File) TTempFolder::WriteFile(path, *c.File);

  // Each step is its own operation, as each private-profile call is.
  for (const TWriteStep& step : c.Steps) {
    TIniFile ini(path);
    // The pointer is tested, not the text, so an empty key would still go to WriteString.
    if (step.Key)
      ini.WriteString(step.Section, step.Key, step.Value);
    else
      ini.EraseSection(step.Section);
    // This also runs after an erase that found nothing; the absent-section row expects "a=1" to
    // stay without a line end.
    ini.UpdateFile();
  }
  EXPECT_EQ(TTempFolder::ReadFile(path), c.Expected) << c.Rule;
}

INSTANTIATE_TEST_SUITE_P(Rules, IniWrite, ::testing::ValuesIn(kWriteCases), RuleName<TWriteCase>);

TEST(IniSections, ListsEveryHeaderInOrderTrimmedWithDuplicates) {
  TTempFolder folder;
  const std::string path = folder / "test.ini";
  // Covers text before the first header, a commented header that must not be listed, a name ending
  // at its first ], a repeated name, and a last header with neither ] nor line end.
  TTempFolder::WriteFile(path, "junk\r\n[ section1 ]\r\nk=v\r\n;[no]\r\n[section2]\r\n[sec]x]\r\n[section1]\r\n[\tlast");
  EXPECT_EQ(TIniFile(path).ReadSections(),
            (std::vector<std::string>{"section1", "section2", "sec", "section1", "last"}));
}

TEST(IniSections, MissingAndEmptyFilesHaveNone) {
  TTempFolder folder;
  EXPECT_TRUE(TIniFile(folder / "none.ini").ReadSections().empty());
  TTempFolder::WriteFile(folder / "empty.ini", "");
  EXPECT_TRUE(TIniFile(folder / "empty.ini").ReadSections().empty());
}

TEST(IniSections, AThousandsOfSectionsAreAllListed) {
  TTempFolder folder;
  std::string text;
  // Each name is 34 characters plus one to four digits, 112,890 characters for all 3000.
  for (int i = 0; i < 3000; ++i) text += "[a rather long section name number " + std::to_string(i) + "]\r\nk=v\r\n";
  TTempFolder::WriteFile(folder / "big.ini", text);
  const auto names = TIniFile(folder / "big.ini").ReadSections();
  // ASSERT stops the test here, because back() on an empty vector is undefined.
  ASSERT_EQ(names.size(), 3000u); // far beyond a 16 KiB buffer of names
  EXPECT_EQ(names.back(), "a rather long section name number 2999");
}

TEST(IniUpdate, UnchangedObjectWritesNothing) {
  TTempFolder folder;
  const std::string path = folder / "test.ini";
  TIniFile ini(path);
  // The read finds no file and returns the default, and it must not count as a change that
  // UpdateFile would save.
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");
  ini.UpdateFile();
  EXPECT_FALSE(TTempFolder::Exists(path));
}

TEST(IniUpdate, MissingFolderRaisesUnableToWrite) {
  TTempFolder folder;
  const std::string path = folder / "no such folder\\test.ini";
  TIniFile ini(path);
  // Outside the try block, so the expected error has to come from UpdateFile and not from the
  // change in memory.
  ini.WriteString("s", "k", "v");
  try {
    ini.UpdateFile();
    // Reached only when nothing was thrown. An exception of another type passes the catch below
    // and is reported by googletest as a failure.
    FAIL() << "no error raised";
  } catch (const EIniFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
}

// Value is compared only when Valid is true; the 0 in the other rows is a filler.
struct TIntegerCase {
  const char* Text;
  bool Valid;
  int Value;
};

// Hexadecimal may fill all 32 bits, so $ffffffff reads as -1, while $100000000 needs a 33rd bit
// and is refused. Decimal must fit the signed range, so 2147483648 is refused. The lowest value is
// written as -2147483647 - 1 because 2147483648 is itself no int literal. A blank is accepted
// before the number but not after it.
const TIntegerCase kIntegerCases[] = {
    {"0", true, 0},           {"7", true, 7},         {"-1", true, -1},         {"+5", true, 5},
    {"0x1", true, 1},         {"0X1f", true, 31},     {"$FF", true, 255},       {"$ffffffff", true, -1},
    {"-$10", true, -16},      {"-0x10", true, -16},   {"2147483647", true, 2147483647},
    {"-2147483648", true, -2147483647 - 1},           {"2147483648", false, 0}, {"$100000000", false, 0},
    {"", false, 0},           {"abc", false, 0},      {"yes", false, 0},        {"42A", false, 0},
    {"0x", false, 0},         {"$", false, 0},        {"-", false, 0},          {"1.5", false, 0},
    {"0x1g", false, 0},       {" 3", true, 3},        {"3 ", false, 0},
};

TEST(IniInteger, ReadsDecimalAndHexadecimalOnly) {
  for (const TIntegerCase& c : kIntegerCases) {
    // No row expects 12345, so a call that reports success without storing a number fails the
    // comparison below.
    int value = 12345;
    // The quotes in the message make empty text and blanks at the edges visible.
    EXPECT_EQ(TryParseInteger(c.Text, value), c.Valid) << '"' << c.Text << '"';
    if (c.Valid) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
}

TEST(IniInteger, ReadIntegerAndReadBoolUseTheDefaultForOtherText) {
  TTempFolder folder;
  const std::string path = folder / "test.ini";
  TTempFolder::WriteFile(path, "[s]\r\na=yes\r\nb=2\r\nc=0x1\r\nd=\r\ne=\"12\"\r\n");
  const TIniFile ini(path);
  // "yes" is no number, so the default comes back. Asking with both defaults shows that the result
  // follows the default and not the text.
  EXPECT_FALSE(ini.ReadBool("s", "a", false));
  EXPECT_TRUE(ini.ReadBool("s", "a", true));
  // The default is false here, so true can only come from the stored 2: any number but zero need
  // not be exactly 1.
  EXPECT_TRUE(ini.ReadBool("s", "b", false));
  EXPECT_TRUE(ini.ReadBool("s", "c", false));
  // The key exists with an empty value, which is no number, so the default applies just as it does
  // for a missing key.
  EXPECT_EQ(ini.ReadInteger("s", "d", 9), 9);
  EXPECT_EQ(ini.ReadInteger("s", "e", 9), 12); // quotes go before the number is read
  EXPECT_EQ(ini.ReadInteger("s", "missing", -4), -4);
}

} // namespace
