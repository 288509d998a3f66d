/*
 * Checks the steps that lead from the text of a Steam library list to the folder holding the game.
 * ParseLibraryFolders turns the text into library folders, SteamGameFolderCandidates turns those
 * into possible game folders, and FirstFolderWithGame picks one by asking a predicate about files.
 * Each step is tested alone on strings, so neither Steam nor a real folder is needed.
 */
#include "SteamLibraries.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using TFolders = std::vector<std::string>;

// As a current Steam client writes it: numbered blocks with a path, apps
// inside, a stats id at the root.
const char* const kCurrent = R"("libraryfolders"
{
	"contentstatsid"		"-1234567890"
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"totalsize"		"0"
		"apps"
		{
			"70"		"503441233"
			"228980"		"0"
		}
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
		"label"		"games"
		"apps"
		{
			"path"		"not a library"
		}
	}
}
)";

// Only a path directly inside a numbered block counts: the "path" under "apps" and the numeric app
// keys such as "70" must not appear in the result.
TEST(ParseLibraryFolders, ReadsEachNumberedBlocksPathInFileOrder) {
  EXPECT_EQ(ParseLibraryFolders(kCurrent), (TFolders{"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}));
}

// Backslashes are doubled in the list and single in the result. A numbered entry may hold the
// folder itself or a block with a path; one with no path or an empty path is skipped without
// losing its neighbours.
TEST(ParseLibraryFolders, FormsThatListFolders) {
  const struct {
    const char* Name;
    std::string Vdf;
    TFolders Folders;
  } cases[] = {
      {"older form: numbered keys with the folder as value",
       "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1\"\n\t\"ContentStatsID\"\t\t\"-5\"\n"
       "\t\"1\"\t\t\"E:\\\\Games\\\\Steam\"\n\t\"2\"\t\t\"F:\\\\Lib\"\n}\n",
       {"E:\\Games\\Steam", "F:\\Lib"}},
      {"bare tokens, comments, CRLF and a key of another case",
       "// written by hand\r\nlibraryfolders {\r\n 0 { PATH \"G:\\\\Steam Lib\" } // first\r\n}\r\n",
       {"G:\\Steam Lib"}},
      {"a block without a path, and one with an empty path", "\"libraryfolders\" { \"0\" { \"label\" \"x\" } "
                                                             "\"1\" { \"path\" \"\" } \"2\" { \"path\" \"H:\\\\L\" } }",
       {"H:\\L"}},
      {"named blocks are not libraries", "\"libraryfolders\" { \"x\" { \"path\" \"I:\\\\No\" } }", {}},
      {"an escaped quote inside a path", R"("libraryfolders" { "0" { "path" "J:\\a\"b" } })", {"J:\\a\"b"}},
      {"an empty list", "\"libraryfolders\" { }", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLibraryFolders(c.Vdf), c.Folders) << c.Name;
}

// Several of these texts name a folder before the damage, so folders already read must be dropped
// rather than returned as a partial list.
TEST(ParseLibraryFolders, DamagedTextGivesNothing) {
  const std::string full = kCurrent;
  const char* const damaged[] = {
      "",
      "garbage",
      "\"libraryfolders\"",                                    // no block
      "\"libraryfolders\" { \"0\" { \"path\" \"C:\\\\S\" }",   // unclosed root
      "\"libraryfolders\" { \"0\" { \"path\" \"C:\\\\S } }",   // unclosed quote
      "\"libraryfolders\" { \"0\" { \"path\" } }",             // key without value
      "\"libraryfolders\" { \"0\" \"C:\\\\S\" } }",            // one brace too many
      "\"libraryfolders\" { \"0\" \"C:\\\\S\" } trailing",     // text after the root
      "\"other\" { \"0\" \"C:\\\\S\" }",                       // not a library list
      "\x01\x02\x03\xff\xfe",
  };
  for (const char* text : damaged) EXPECT_EQ(ParseLibraryFolders(text), TFolders{}) << text;
  // Every cut of a real file short of its closing brace is damaged too.
  const size_t last = full.rfind('}');
  // The longest cut stops just before the root's closing brace, when both libraries have already
  // been read.
  for (size_t n = 0; n < last; ++n) EXPECT_EQ(ParseLibraryFolders(full.substr(0, n)), TFolders{}) << n;
}

TEST(ParseLibraryFolders, HugeOrDeepTextGivesNothing) {
  // Over the size limit: not read, however well-formed.
  std::string huge = "\"libraryfolders\" { \"0\" \"K:\\\\Lib\" ";
  while (huge.size() <= kMaxLibraryFoldersSize) huge += "\"x\" \"y\" ";
  // Closing the root keeps the text well-formed, leaving its size as the reason for the empty
  // result.
  huge += "}";
  EXPECT_EQ(ParseLibraryFolders(huge), TFolders{});
  // Blocks nested without end are refused without walking them all.
  std::string deep = "\"libraryfolders\" { \"0\" \"K:\\\\Lib\" ";
  // The braces balance, so this is not simply an unclosed block. A parser that called itself once
  // per block could run out of stack here.
  for (int i = 0; i < 100000; ++i) deep += "\"a\" { ";
  for (int i = 0; i < 100000; ++i) deep += "} ";
  deep += "}";
  EXPECT_EQ(ParseLibraryFolders(deep), TFolders{});
  // Nesting a real file would have stays fine.
  EXPECT_EQ(ParseLibraryFolders("\"libraryfolders\" { \"0\" { \"path\" \"K:\\\\Lib\" \"a\" { \"b\" { \"c\" "
                                "{ } } } } }"),
            TFolders{"K:\\Lib"});
}

// Slashes become backslashes, a trailing one is dropped, and duplicates are found regardless of
// case. The first spelling stays, hence the lower-case Steam folder in the result.
TEST(SteamGameFolderCandidates, SteamFirstThenLibrariesEachOnce) {
  EXPECT_EQ(SteamGameFolderCandidates("c:/program files (x86)/steam",
                                      {"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary\\", "E:/Lib"}),
            (TFolders{"c:\\program files (x86)\\steam\\steamapps\\common\\Half-Life",
                      "D:\\SteamLibrary\\steamapps\\common\\Half-Life", "E:\\Lib\\steamapps\\common\\Half-Life"}));
  EXPECT_EQ(SteamGameFolderCandidates("", {"D:\\SteamLibrary"}), TFolders{}) << "no Steam, no libraries";
  // Library entries "" and "/" add no candidate, so only Steam's own folder remains.
  EXPECT_EQ(SteamGameFolderCandidates("C:\\Steam", {"", "/"}), TFolders{"C:\\Steam\\steamapps\\common\\Half-Life"});
}

TEST(FirstFolderWithGame, TheFirstHoldingHlExe) {
  const TFolders candidates = {"A:\\x", "B:\\y", "C:\\z"};
  std::vector<std::string> asked;
  // Builds a predicate that owns a copy of the file set but records every question in the shared
  // list.
  auto has = [&](const std::set<std::string>& files) {
    return [&asked, files](const std::string& file) {
      asked.push_back(file);
      return files.count(file) > 0;
    };
  };
  EXPECT_EQ(FirstFolderWithGame(candidates, has({"B:\\y\\hl.exe", "C:\\z\\hl.exe"})), "B:\\y");
  // C: is never asked about, since the search stops at the first match. This check has to come
  // before the next search, which adds to the same list.
  EXPECT_EQ(asked, (TFolders{"A:\\x\\hl.exe", "B:\\y\\hl.exe"}));
  EXPECT_EQ(FirstFolderWithGame(candidates, has({"A:\\x\\other.exe"})), "");
  EXPECT_EQ(FirstFolderWithGame({}, has({"A:\\x\\hl.exe"})), "");
}

} // namespace
