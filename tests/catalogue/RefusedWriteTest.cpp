// Writes the system refuses, on the real file system under Wine: the
// operation raises the error the user is shown and leaves the file, and the
// folder around it, exactly as they were.
//
// Windows refuses to write a read-only file, a file another program holds
// without sharing write access, or a file in a folder the user may not write.
// Under Wine as root the read-only attribute alone stops nothing (our layer
// checks it itself, as the read-only rows show); for a folder or file that
// truly cannot be written we make it immutable with chattr +i, which refuses
// writes, replaces and deletes even to root.

#include "Errors.h"
#include "IniFile.h"
#include "ModList.h"
#include "ModsFind.h"
#include "Settings.h"
#include "System.h"
#include "Immutable.h"
#include "TempFolder.h"
#include "Utf.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// A handle held open on a file, as another program would hold it.
class TOpenFile {
public:
  TOpenFile(const std::string& path, DWORD share, DWORD access = GENERIC_READ)
      : h_(CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (h_ == INVALID_HANDLE_VALUE)
      throw std::runtime_error("cannot open " + path + ": error " + std::to_string(GetLastError()));
  }
  ~TOpenFile() { Close(); }
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;
  void Close() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }
  HANDLE Get() const { return h_; }

private:
  HANDLE h_;
};

enum class TBlock {
  ReadOnly,       // FILE_ATTRIBUTE_READONLY on the file
  Locked,         // another handle shares read access only
  Unreadable,     // another handle shares nothing: the file cannot even be read
  ImmutableFile,  // chattr +i on the file
  ImmutableFolder // chattr +i on its folder
};

const char* BlockName(TBlock block) {
  switch (block) {
  case TBlock::ReadOnly:
    return "ReadOnly";
  case TBlock::Locked:
    return "Locked";
  case TBlock::Unreadable:
    return "Unreadable";
  case TBlock::ImmutableFile:
    return "ImmutableFile";
  case TBlock::ImmutableFolder:
    return "ImmutableFolder";
  }
  return "";
}

void PrintTo(TBlock block, std::ostream* os) { *os << BlockName(block); }

bool NeedsChattr(TBlock block) { return block == TBlock::ImmutableFile || block == TBlock::ImmutableFolder; }

// Makes the file unwritable one way for its lifetime and always undoes it,
// also when the test fails, so that the temporary folder can be removed.
class TWriteBlock {
public:
  TWriteBlock(TBlock block, const std::string& folder, const std::string& file) : block_(block) {
    switch (block) {
    case TBlock::ReadOnly:
      path_ = file;
      if (!SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_READONLY))
        throw std::runtime_error("cannot make " + file + " read-only");
      break;
    case TBlock::Locked:
      lock_ = std::make_unique<TOpenFile>(file, FILE_SHARE_READ);
      break;
    case TBlock::Unreadable:
      lock_ = std::make_unique<TOpenFile>(file, 0);
      break;
    case TBlock::ImmutableFile:
    case TBlock::ImmutableFolder:
      immutable_ = std::make_unique<TImmutable>(block == TBlock::ImmutableFile ? file : folder);
      break;
    }
  }

  ~TWriteBlock() {
    switch (block_) {
    case TBlock::ReadOnly:
      SetFileAttributesW(Wide(path_).c_str(), FILE_ATTRIBUTE_NORMAL);
      break;
    case TBlock::Locked:
    case TBlock::Unreadable:
    case TBlock::ImmutableFile:
    case TBlock::ImmutableFolder:
      break; // lock_ and immutable_ undo themselves
    }
  }

  TWriteBlock(const TWriteBlock&) = delete;
  TWriteBlock& operator=(const TWriteBlock&) = delete;

private:
  TBlock block_;
  std::string path_;
  std::unique_ptr<TOpenFile> lock_;
  std::unique_ptr<TImmutable> immutable_;
};

// The names in a folder, in the order the system yields them.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Wide(folder))))
    names.push_back(Utf8(entry.path().filename().wstring()));
  return names;
}

std::vector<std::string> Listing(const TTempFolder& folder) {
  std::vector<std::string> names = Names(folder.Path());
  std::sort(names.begin(), names.end());
  return names;
}

std::string SystemText(DWORD code) {
  wchar_t text[512] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, 512, nullptr);
  std::string s = Utf8(text);
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

const char* const kSettingsBytes =
    "[Settings]\r\nHLPath=C:\\Games\\Half-Life\\hl.exe\r\nHide=1\r\nAutorun=1\r\npage=0\r\n";
const char* const kListBytes = "[Example Mod]\r\nmodpath=examplemod\r\nmodversion=1.0\r\n"
                               "modicon=C:\\Games\\Half-Life\\examplemod\\game.ico\r\n";

struct TWriteOperation {
  const char* Name;
  const char* FileName;
  const char* Bytes;
  void (*Run)(const std::string& path);
};

const TWriteOperation kWriteOperations[] = {
    {"SaveSettings", "config.ini", kSettingsBytes,
     [](const std::string& path) {
       TSettings settings;
       settings.HLPath = "C:\\Other\\hl.exe";
       SaveSettings(path, settings);
     }},
    {"SaveModToFile", "mods.cfg", kListBytes,
     [](const std::string& path) {
       SaveModToFile(path, {"New Mod", "2.0", "newmod", "C:\\Games\\Half-Life\\newmod\\game.ico"});
     }},
    {"RemoveModFromFile", "mods.cfg", kListBytes,
     [](const std::string& path) { RemoveModFromFile(path, "Example Mod"); }},
};

void PrintTo(const TWriteOperation& op, std::ostream* os) { *os << op.Name; }

using TWriteParam = std::tuple<TWriteOperation, TBlock>;

class RefusedWrite : public ::testing::TestWithParam<TWriteParam> {};
class HeldWithoutDeleteSharing : public ::testing::TestWithParam<TWriteOperation> {};
class FolderTakingNoNewFiles : public ::testing::TestWithParam<TWriteOperation> {};
class MappedByAnotherProgram : public ::testing::TestWithParam<TWriteOperation> {};
class LongFolder : public ::testing::TestWithParam<TWriteOperation> {};

std::string OperationName(const ::testing::TestParamInfo<TWriteOperation>& info) { return info.param.Name; }

// What the operation makes of the file where nothing stands in its way.
std::string Expected(const TWriteOperation& op) {
  TTempFolder reference;
  TTempFolder::WriteFile(reference / op.FileName, op.Bytes);
  op.Run(reference / op.FileName);
  return TTempFolder::ReadFile(reference / op.FileName);
}

TEST_P(RefusedWrite, RaisesUnableToWriteAndChangesNothing) {
  const TWriteOperation& op = std::get<0>(GetParam());
  const TBlock block = std::get<1>(GetParam());
  if (NeedsChattr(block) && !TImmutable::Available()) GTEST_SKIP() << "needs Wine to run chattr";

  TTempFolder folder;
  const std::string path = folder / op.FileName;
  TTempFolder::WriteFile(path, op.Bytes);
  const auto before = Listing(folder);
  {
    TWriteBlock unwritable(block, folder.Path(), path);
    try {
      op.Run(path);
      ADD_FAILURE() << "no error raised";
    } catch (const EIniFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
  }
  EXPECT_EQ(TTempFolder::ReadFile(path), op.Bytes);
  EXPECT_EQ(Listing(folder), before) << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Blocks, RefusedWrite,
                         ::testing::Combine(::testing::ValuesIn(kWriteOperations),
                                            ::testing::Values(TBlock::ReadOnly, TBlock::Locked,
                                                              TBlock::Unreadable)),
                         [](const ::testing::TestParamInfo<TWriteParam>& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" +
                                  BlockName(std::get<1>(info.param));
                         });

struct TClearCase {
  TBlock Block;
  bool FileExists; // a missing file must be created, an existing one truncated
  DWORD Error;
};

const TClearCase kClearCases[] = {
    {TBlock::ReadOnly, true, ERROR_ACCESS_DENIED},
    {TBlock::Locked, true, ERROR_SHARING_VIOLATION},
    {TBlock::ImmutableFile, true, ERROR_ACCESS_DENIED},
    {TBlock::ImmutableFolder, false, ERROR_ACCESS_DENIED},
};

void PrintTo(const TClearCase& c, std::ostream* os) { *os << BlockName(c.Block); }

class RefusedClear : public ::testing::TestWithParam<TClearCase> {};

TEST_P(RefusedClear, RaisesTheSystemErrorAndChangesNothing) {
  const TClearCase& c = GetParam();
  if (NeedsChattr(c.Block) && !TImmutable::Available()) GTEST_SKIP() << "needs Wine to run chattr";

  TTempFolder folder;
  const std::string path = folder / "mods.cfg";
  TTempFolder::WriteFile(path, kListBytes);
  TTempFolder::WriteFile(folder / "other.txt", "keeps the folder's listing non-empty");
  if (!c.FileExists) DeleteFileW(Wide(path).c_str());
  const auto before = Listing(folder);
  {
    TWriteBlock unwritable(c.Block, folder.Path(), path);
    try {
      ClearModFile(path);
      ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
      const std::string text = e.what();
      EXPECT_EQ(e.ErrorCode(), static_cast<int>(c.Error)) << text;
      EXPECT_NE(text.find(path), std::string::npos) << text;
      EXPECT_NE(text.find(std::to_string(c.Error)), std::string::npos) << text;
      EXPECT_NE(text.find(SystemText(c.Error)), std::string::npos) << text;
    }
  }
  EXPECT_EQ(Listing(folder), before);
  if (c.FileExists) {
    EXPECT_EQ(TTempFolder::ReadFile(path), kListBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, RefusedClear, ::testing::ValuesIn(kClearCases),
                         [](const ::testing::TestParamInfo<TClearCase>& info) {
                           return std::string(BlockName(info.param.Block));
                         });

// As root no permission keeps a file from being read, but Windows' sharing
// does: another program holding the file without sharing read access.
TEST(UnreadableFile, ReadsGiveTheDefaultsAndALaterWriteRefuses) {
  TTempFolder folder;
  const std::string settingsPath = folder / "config.ini";
  const std::string listPath = folder / "mods.cfg";
  TTempFolder::WriteFile(settingsPath, kSettingsBytes);
  TTempFolder::WriteFile(listPath, kListBytes);
  {
    TOpenFile settingsLock(settingsPath, 0);
    TOpenFile listLock(listPath, 0);

    const TSettings settings = LoadSettings(settingsPath);
    EXPECT_EQ(settings.HLPath, kUnsetGamePath);
    EXPECT_FALSE(settings.Hide);
    EXPECT_FALSE(settings.Autorun);
    EXPECT_EQ(settings.Page, 2);
    EXPECT_EQ(LoadModList(listPath), std::vector<std::string>{kBaseEntry});
    EXPECT_EQ(ReadModEntry(listPath, "Example Mod", "C:\\hl.exe").Folder, "");

    // The file read as empty; writing that back would lose what it holds,
    // even once the other program has let go of it.
    TIniFile ini(settingsPath);
    settingsLock.Close();
    ini.WriteString("Settings", "Hide", "0");
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "no error raised";
    } catch (const EIniFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + settingsPath);
    }
  }
  EXPECT_EQ(TTempFolder::ReadFile(settingsPath), kSettingsBytes);
  EXPECT_EQ(TTempFolder::ReadFile(listPath), kListBytes);
}

// Sync tools, virus scanners and editors hold files sharing reading and
// writing but not deletion: the file cannot be replaced, yet Windows' own
// functions write it. So does every save, in place, and the hidden and system
// marks stay.
TEST_P(HeldWithoutDeleteSharing, SavesAsWindowsWould) {
  const TWriteOperation& op = GetParam();
  const std::string expected = Expected(op);

  TTempFolder folder;
  const std::string path = folder / op.FileName;
  TTempFolder::WriteFile(path, op.Bytes);
  const DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const std::wstring widePath = Wide(path);
  const bool marked =
      SetFileAttributesW(widePath.c_str(), marks) && (GetFileAttributesW(widePath.c_str()) & marks) == marks;
  {
    TOpenFile held(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    op.Run(path);
  }
  EXPECT_EQ(TTempFolder::ReadFile(path), expected);
  EXPECT_EQ(Listing(folder), std::vector<std::string>{op.FileName}) << "nothing is left beside the file";
  if (marked) {
    EXPECT_EQ(GetFileAttributesW(widePath.c_str()) & marks, marks);
  }
  SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Operations, HeldWithoutDeleteSharing, ::testing::ValuesIn(kWriteOperations), OperationName);

// An installer or an administrator may make only the files writable, not
// their folder: no temporary file can be made beside them. Windows' own
// functions write such a file in place, and so does every save. chattr +i on
// the folder does the same here.
TEST_P(FolderTakingNoNewFiles, SavesInPlaceAsWindowsWould) {
  if (!TImmutable::Available()) GTEST_SKIP() << "needs Wine to run chattr";
  const TWriteOperation& op = GetParam();
  const std::string expected = Expected(op);
  TTempFolder folder;
  const std::string path = folder / op.FileName;
  TTempFolder::WriteFile(path, op.Bytes);
  {
    TImmutable noNewFiles(folder.Path());
    op.Run(path);
  }
  EXPECT_EQ(TTempFolder::ReadFile(path), expected);
  EXPECT_EQ(Listing(folder), std::vector<std::string>{op.FileName});
}

INSTANTIATE_TEST_SUITE_P(Operations, FolderTakingNoNewFiles, ::testing::ValuesIn(kWriteOperations), OperationName);

// A program that maps the file (and holds it without sharing deletion)
// refuses the cut at the end of an in-place write that makes it shorter: the
// old text goes back whole, the copy kept beside it during the write goes,
// and the save fails as a refused one does.
TEST_P(MappedByAnotherProgram, PutsTheOldTextBackAndFails) {
  const TWriteOperation& op = GetParam();
  const std::string expected = Expected(op);
  ASSERT_LT(expected.size(), std::string(op.Bytes).size()) << "the operation must make the file shorter";
  TTempFolder folder;
  const std::string path = folder / op.FileName;
  TTempFolder::WriteFile(path, op.Bytes);
  {
    TOpenFile held(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    const HANDLE mapping = CreateFileMappingW(held.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    try {
      op.Run(path);
      ADD_FAILURE() << "no error raised: the file was cut after all, nothing was tested";
    } catch (const EIniFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    UnmapViewOfFile(view);
    CloseHandle(mapping);
  }
  EXPECT_EQ(TTempFolder::ReadFile(path), op.Bytes);
  EXPECT_EQ(Listing(folder), std::vector<std::string>{op.FileName});
  // With the mapping gone the next save goes through.
  op.Run(path);
  EXPECT_EQ(TTempFolder::ReadFile(path), expected);
}

INSTANTIATE_TEST_SUITE_P(ShorterFiles, MappedByAnotherProgram,
                         ::testing::Values(kWriteOperations[0], kWriteOperations[2]), OperationName);

// Where a save writes the file in place: a folder that takes no new files
// (nothing can be kept beside the file), or a file another program holds
// without sharing deletion (the whole new text is kept beside it first).
enum class TInPlace { NoNewFiles, Held };

struct TFailingWriteCase {
  const char* Name;
  TInPlace Where;
  bool RestoreFails; // the old text cannot be put back either
};

const TFailingWriteCase kFailingWriteCases[] = {
    {"NoNewFiles_Restored", TInPlace::NoNewFiles, false},
    {"NoNewFiles_RestoreFails", TInPlace::NoNewFiles, true},
    {"Held_Restored", TInPlace::Held, false},
    {"Held_RestoreFails", TInPlace::Held, true},
};

void PrintTo(const TFailingWriteCase& c, std::ostream* os) { *os << c.Name; }

using TFailingWriteParam = std::tuple<TWriteOperation, TFailingWriteCase>;

class FailingInPlaceWrite : public ::testing::TestWithParam<TFailingWriteParam> {};

std::string UserTempFolder() {
  wchar_t temp[MAX_PATH + 1] = L"";
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  return Utf8(temp, length);
}

// The disk fills up 8 bytes before the end of the new text (for the list
// file: inside its new entry). The old text goes back whole, its old length
// with it; where even that fails, the whole new text is kept where it can be
// written, beside the file or else in the user's temporary folder, and the
// error names it.
TEST_P(FailingInPlaceWrite, LeavesTheOldTextWholeOrKeepsTheNewTextAndNamesIt) {
  const TWriteOperation& op = std::get<0>(GetParam());
  const TFailingWriteCase& c = std::get<1>(GetParam());
  if (c.Where == TInPlace::NoNewFiles && !TImmutable::Available()) GTEST_SKIP() << "needs Wine to run chattr";
  const std::string expected = Expected(op);
  const size_t cut = expected.size() - 8;
  TTempFolder folder;
  const std::string path = folder / op.FileName;
  TTempFolder::WriteFile(path, op.Bytes);
  std::string message;
  {
    std::unique_ptr<TImmutable> noNewFiles;
    std::unique_ptr<TOpenFile> held;
    if (c.Where == TInPlace::NoNewFiles)
      noNewFiles = std::make_unique<TImmutable>(folder.Path());
    else
      held = std::make_unique<TOpenFile>(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    SimulateFailingInPlaceWritesForTests(cut, ERROR_DISK_FULL, c.RestoreFails);
    try {
      op.Run(path);
      ADD_FAILURE() << "no error raised";
    } catch (const EIniFileError& e) {
      message = e.what();
    }
    SimulateFailingInPlaceWritesForTests(0, 0, false);
  }
  const std::string bytes = TTempFolder::ReadFile(path);
  const std::string unable = "Unable to write to " + path;
  if (!c.RestoreFails) {
    EXPECT_EQ(message, unable);
    EXPECT_EQ(bytes, op.Bytes) << "the old text, at its old length";
    EXPECT_EQ(Listing(folder), std::vector<std::string>{op.FileName}) << "nothing is left beside the file";
    return;
  }
  EXPECT_EQ(bytes.substr(0, cut), expected.substr(0, cut));
  EXPECT_NE(bytes, expected) << "the write did not fail part way: nothing was tested";
  const std::string keptIn = unable + ". Its whole new text is kept in ";
  ASSERT_EQ(message.compare(0, keptIn.size(), keptIn), 0) << message;
  const std::string kept = message.substr(keptIn.size());
  const std::string keptName = std::string(op.FileName) + ".orvanta-recovered";
  if (c.Where == TInPlace::Held) {
    EXPECT_EQ(kept, path + ".orvanta-recovered");
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{op.FileName, keptName}));
  } else {
    // Another test's copy may hold the first name there: "...-recovered-2" and on.
    const std::string first = UserTempFolder() + keptName;
    EXPECT_EQ(kept.compare(0, first.size(), first), 0) << kept;
    EXPECT_EQ(Listing(folder), std::vector<std::string>{op.FileName});
  }
  const std::string keptBytes = TTempFolder::ReadFile(kept);
  if (c.Where == TInPlace::NoNewFiles) DeleteFileW(Wide(kept).c_str());
  EXPECT_EQ(keptBytes, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingInPlaceWrite,
                         ::testing::Combine(::testing::Values(kWriteOperations[0], kWriteOperations[1]),
                                            ::testing::ValuesIn(kFailingWriteCases)),
                         [](const ::testing::TestParamInfo<TFailingWriteParam>& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
                         });

// An editor or a sync tool holds the file open for writing, sharing reading
// and writing: the program still reads it.
TEST(HeldForWriting, TheFileStillReads) {
  TTempFolder folder;
  const std::string settingsPath = folder / "config.ini";
  const std::string listPath = folder / "mods.cfg";
  TTempFolder::WriteFile(settingsPath, kSettingsBytes);
  TTempFolder::WriteFile(listPath, kListBytes);
  const DWORD readWrite = GENERIC_READ | GENERIC_WRITE;
  TOpenFile settingsHeld(settingsPath, FILE_SHARE_READ | FILE_SHARE_WRITE, readWrite);
  TOpenFile listHeld(listPath, FILE_SHARE_READ | FILE_SHARE_WRITE, readWrite);
  // The holds are real: a reader that does not share writing is refused.
  const HANDLE narrow = CreateFileW(Wide(settingsPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(narrow, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (narrow != INVALID_HANDLE_VALUE) CloseHandle(narrow);

  std::string data;
  const TReadResult read = ReadWholeFile(settingsPath, data);
  EXPECT_EQ(read.Status, TReadStatus::Read) << "error " << read.ErrorCode;
  EXPECT_EQ(data, kSettingsBytes);
  const TSettings settings = LoadSettings(settingsPath);
  EXPECT_EQ(settings.HLPath, "C:\\Games\\Half-Life\\hl.exe");
  EXPECT_TRUE(settings.Hide);
  EXPECT_TRUE(settings.Autorun);
  EXPECT_EQ(LoadModList(listPath), (std::vector<std::string>{kBaseEntry, "Example Mod"}));
  EXPECT_EQ(ReadModEntry(listPath, "Example Mod", "C:\\hl.exe").Folder, "examplemod");
}

// A program folder whose files' paths just fit in MAX_PATH: the temporary
// file's longer name does not, and saves work all the same.
TEST_P(LongFolder, SavesAFileWhosePathJustFits) {
  const TWriteOperation& op = GetParam();
  const std::string expected = Expected(op);
  TTempFolder root;
  std::string folder = root.Path();
  // The longest folder the system creates: 247 characters and a backslash.
  while (folder.size() < 248) {
    folder += std::string(std::min<size_t>(60, 248 - folder.size() - 1), 'f') + "\\";
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr)) << folder << ": error " << GetLastError();
  }
  const std::string path = folder + op.FileName;
  ASSERT_LT(path.size(), static_cast<size_t>(MAX_PATH));
  ASSERT_GE(path.size() + 21, static_cast<size_t>(MAX_PATH)) << "the temporary name would fit";
  TTempFolder::WriteFile(path, op.Bytes);
  op.Run(path);
  EXPECT_EQ(TTempFolder::ReadFile(path), expected);
  EXPECT_EQ(Names(folder), std::vector<std::string>{op.FileName}) << "nothing is left beside the file";
}

INSTANTIATE_TEST_SUITE_P(Operations, LongFolder, ::testing::ValuesIn(kWriteOperations), OperationName);

class TQuietReporter : public IScanReporter {
public:
  void Show(const TScanMessage&) override {}
};

// A scan adds each modification it finds with a save of its own. While
// another program holds the list file without sharing deletion, the scan's
// first save waits a moment for it to let go and the later ones write in
// place at once; the next user action waits again.
TEST(HeldListFile, AScanWaitsForItOnce) {
  TTempFolder folder;
  const std::string game = folder / "game\\";
  TTempFolder::MakeFolder(game);
  TTempFolder::WriteFile(game + "hl.exe", "MZ");
  for (int k = 1; k <= 4; ++k) {
    TTempFolder::MakeFolder(game + "mod" + std::to_string(k));
    TTempFolder::WriteFile(game + "mod" + std::to_string(k) + "\\liblist.gam",
                           "game \"Mod " + std::to_string(k) + "\"\r\n");
  }
  const std::string list = folder / "mods.cfg";
  TTempFolder::WriteFile(list, kListBytes);
  TOpenFile held(list, FILE_SHARE_READ | FILE_SHARE_WRITE);
  std::vector<std::string> entries{"Half-Life", "Example Mod"};
  TQuietReporter reporter;
  const unsigned long before = HeldFileWaitsForTests();
  ModsFind(game + "hl.exe", list, entries, reporter);
  EXPECT_EQ(HeldFileWaitsForTests() - before, 1u);
  EXPECT_EQ(entries.size(), 6u);
  SaveModToFile(list, {"Other Mod", "1.0", "othermod", "C:\\hl.exe"});
  EXPECT_EQ(HeldFileWaitsForTests() - before, 2u) << "a save after the scan waits again";
  held.Close();
  EXPECT_EQ(LoadModList(list),
            (std::vector<std::string>{"Half-Life", "Example Mod", "Mod 1", "Mod 2", "Mod 3", "Mod 4", "Other Mod"}));
}

// Everyone may write the file: an allowing entry for the World group with the
// right to write data.
bool EveryoneMayWrite(const std::string& path) {
  const std::wstring wide = Wide(path);
  DWORD size = 0;
  GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<char> descriptor(size);
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  if (size == 0 || !GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) ||
      !GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted) || !present || !dacl)
    return false;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  bool mayWrite = false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && (allowed->Mask & FILE_WRITE_DATA) &&
        EqualSid(const_cast<DWORD*>(&allowed->SidStart), everyone))
      mayWrite = true;
  }
  FreeSid(everyone);
  return mayWrite;
}

// An installer's grant: everyone may read and write the file.
bool LetEveryoneWrite(const std::string& path) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return false;
  std::vector<char> aclBuffer(256);
  auto* acl = reinterpret_cast<PACL>(aclBuffer.data());
  SECURITY_DESCRIPTOR descriptor;
  const bool done = InitializeAcl(acl, static_cast<DWORD>(aclBuffer.size()), ACL_REVISION) &&
                    AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE, everyone) &&
                    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
                    SetFileSecurityW(Wide(path).c_str(), DACL_SECURITY_INFORMATION, &descriptor);
  FreeSid(everyone);
  return done;
}

// A file made writable for all users keeps that grant through a save, which
// replaces it with a new file.
TEST(SavedFile, KeepsAGrantForEveryoneToWriteIt) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  TTempFolder::WriteFile(path, kSettingsBytes);
  ASSERT_FALSE(EveryoneMayWrite(path)) << "a new file lets everyone write already: nothing to test";
  ASSERT_TRUE(LetEveryoneWrite(path));
  ASSERT_TRUE(EveryoneMayWrite(path));
  SaveSettings(path, TSettings{});
  EXPECT_TRUE(EveryoneMayWrite(path));
  EXPECT_EQ(LoadSettings(path).HLPath, TSettings{}.HLPath);
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"config.ini"});
}

// An atomic save keeps the hidden and system marks too.
TEST(SavedFile, KeepsItsHiddenAndSystemMarks) {
  TTempFolder folder;
  const std::string path = folder / "config.ini";
  TTempFolder::WriteFile(path, kSettingsBytes);
  const DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const std::wstring wide = Wide(path);
  if (!SetFileAttributesW(wide.c_str(), marks) || (GetFileAttributesW(wide.c_str()) & marks) != marks)
    GTEST_SKIP() << "this file system keeps no hidden or system marks";
  SaveSettings(path, TSettings{});
  EXPECT_EQ(GetFileAttributesW(wide.c_str()) & marks, marks);
  EXPECT_EQ(LoadSettings(path).HLPath, TSettings{}.HLPath);
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
