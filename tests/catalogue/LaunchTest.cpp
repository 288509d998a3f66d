// The launch through the real shell: the fake game (fake_game.exe, built
// beside this program) is copied into a game folder as hl.exe and started by
// LaunchGame; it writes its command line, working folder, show command and
// arguments to launch.txt (UTF-8) beside itself, and waits first while a
// file named hold lies beside it.

#include "GameParams.h"
#include "Launch.h"
#include "TempFolder.h"
#include "Utf.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using TArgs = std::vector<std::string>;

std::string FakeGamePath() {
  wchar_t exe[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::string path = Utf8(exe, length);
  return path.substr(0, path.find_last_of('\\') + 1) + "fake_game.exe";
}

// The process's working folder for the life of the object.
class TCurrentFolder {
public:
  explicit TCurrentFolder(const std::string& folder) {
    wchar_t old[MAX_PATH];
    old_.assign(old, GetCurrentDirectoryW(MAX_PATH, old));
    if (!SetCurrentDirectoryW(Wide(folder).c_str())) throw std::runtime_error("cannot enter " + folder);
  }
  ~TCurrentFolder() { SetCurrentDirectoryW(old_.c_str()); }
  TCurrentFolder(const TCurrentFolder&) = delete;
  TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
  std::wstring old_;
};

// How many processes run the program at path now.
int RunningCopies(const std::string& path) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot list the processes");
  const std::wstring wide = Wide(path);
  int copies = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (!process) continue;
    wchar_t image[MAX_PATH * 2];
    DWORD length = MAX_PATH * 2; // in characters
    if (QueryFullProcessImageNameW(process, 0, image, &length) &&
        CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, image, static_cast<int>(length), wide.c_str(),
                       static_cast<int>(wide.size())) == CSTR_EQUAL)
      ++copies;
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return copies;
}

struct TRun {
  std::string CommandLine;
  std::string WorkingFolder;
  int Show = 0;
  TArgs Args;
};

// A game folder holding the fake game as hl.exe.
class TGame {
public:
  // The game folder folderName in the folder parent, which is created.
  TGame(const std::string& parent, const std::string& folderName) : folder_(parent + folderName + "\\") {
    TTempFolder::MakeFolder(parent);
    if (!CreateDirectoryW(Wide(folder_).c_str(), nullptr))
      throw std::runtime_error("cannot create " + folder_ + ": " + std::to_string(GetLastError()));
    if (!CopyFileW(Wide(FakeGamePath()).c_str(), Wide(Path()).c_str(), FALSE))
      throw std::runtime_error("cannot copy the fake game: " + std::to_string(GetLastError()));
  }
  ~TGame() {
    // Windows refuses to delete a program that still runs: give it time to end.
    for (int i = 0; i < 1000 && !DeleteFileW(Wide(Path()).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND; ++i)
      Sleep(20);
  }
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string Path() const { return folder_ + "hl.exe"; }
  bool Started() const { return TTempFolder::Exists(folder_ + "launch.txt"); }

  // Waits for the game's report and takes it, so the game can be started
  // again. False when none came within 20 s.
  bool WaitForRun(TRun& run) const {
    for (int i = 0; i < 1000 && !Started(); ++i) Sleep(20);
    if (!Started()) return false;
    // UTF-8, one line each, ended by LF.
    std::istringstream lines(TTempFolder::ReadFile(folder_ + "launch.txt"));
    DeleteFileW(Wide(folder_ + "launch.txt").c_str());
    std::string show;
    std::getline(lines, run.CommandLine);
    std::getline(lines, run.WorkingFolder);
    std::getline(lines, show);
    run.Show = std::stoi(show);
    for (std::string arg; std::getline(lines, arg);) run.Args.push_back(arg);
    return true;
  }

private:
  std::string folder_;
};

// What follows the program's name on the command line, the program's name
// being the game path, in quotes or not.
std::string AfterProgram(const std::string& commandLine, const std::string& gamePath) {
  for (const std::string& program : {"\"" + gamePath + "\"", gamePath})
    if (commandLine.compare(0, program.size(), program) == 0) return commandLine.substr(program.size());
  ADD_FAILURE() << "the command line does not start with the game: " << commandLine;
  return commandLine;
}

TEST(LaunchGame, ParametersArriveAsGivenInTheGameFolder) {
  const struct {
    const char* What;
    const char* GameFolder;
    std::string Params;
    TArgs Args;
  } cases[] = {
      {"a modification", "game", MakeGameParams("examplemod"), {"-game", "examplemod"}},
      {"the base entry", "game", "", {}},
      {"switches typed after the folder", "game", MakeGameParams("examplemod") + "  -console +map c1a0",
       {"-game", "examplemod", "-console", "+map", "c1a0"}},
      {"a folder name with a blank", "game", MakeGameParams("my mod"), {"-game", "my", "mod"}},
      {"an entry missing from the list file", "game", MakeGameParams(""), {"-game"}},
      {"a game folder with a blank", "Half-Life Steam", MakeGameParams("examplemod"), {"-game", "examplemod"}},
      // Letters of another script than the ANSI code page's reach the game
      // exactly, in its folder and its parameters.
      {"a folder with Cyrillic letters", "Игры", MakeGameParams("мод"), {"-game", "мод"}},
      {"a folder with Chinese letters", "游戏", MakeGameParams("мод"), {"-game", "мод"}},
  };
  TTempFolder root;
  TTempFolder::MakeFolder(root / "elsewhere");
  const TCurrentFolder elsewhere(root / "elsewhere"); // not the game folder

  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TGame game(root / ("case" + std::to_string(++number) + "\\"), c.GameFolder);
    LaunchGame(nullptr, game.Path(), c.Params);
    TRun run;
    ASSERT_TRUE(game.WaitForRun(run)) << "the game did not start";
    // The shell puts one blank between the program and its parameters.
    EXPECT_EQ(AfterProgram(run.CommandLine, game.Path()), c.Params.empty() ? "" : " " + c.Params);
    EXPECT_EQ(run.Args, c.Args);
    EXPECT_EQ(run.WorkingFolder + "\\", game.Folder());
    EXPECT_EQ(run.Show, SW_RESTORE);
  }
}

TEST(LaunchGame, ReturnsWithoutWaitingForTheGame) {
  TTempFolder root;
  const TGame game(root.Path(), "game");
  const std::string hold = game.Folder() + "hold";
  TTempFolder::WriteFile(hold, ""); // the game waits while this file exists, up to 20 s
  LaunchGame(nullptr, game.Path(), "");
  EXPECT_FALSE(game.Started()) << "LaunchGame waited for the game";
  DeleteFileW(Wide(hold).c_str());
  TRun run;
  ASSERT_TRUE(game.WaitForRun(run)) << "the game did not start";
  EXPECT_EQ(run.Args, TArgs{});
}

TEST(LaunchGame, AWrongOrUnsetGamePathDoesNothingAndRaisesNothing) {
  TTempFolder root;
  const TGame game(root.Path(), "game"); // a real game beside the wrong paths
  const TCurrentFolder inGame(game.Folder());
  const std::string wrongPaths[] = {
      "<не задано>",
      game.Folder() + "hl2.exe",
      game.Folder() + "missing\\hl.exe",
      root / "nowhere\\hl.exe",
  };
  // The game waits while this file lies beside it: a copy started by
  // mistake would still be running when the processes are counted.
  const std::string hold = game.Folder() + "hold";
  TTempFolder::WriteFile(hold, "");
  for (const std::string& path : wrongPaths) {
    SCOPED_TRACE(path);
    EXPECT_NO_THROW(LaunchGame(nullptr, path, MakeGameParams("examplemod")));
  }
  EXPECT_EQ(RunningCopies(game.Path()), 0) << "a wrong path started the game";
  // The witness: the right path, started the same way, is counted.
  LaunchGame(nullptr, game.Path(), MakeGameParams("examplemod"));
  EXPECT_EQ(RunningCopies(game.Path()), 1);
  DeleteFileW(Wide(hold).c_str());
  TRun run;
  ASSERT_TRUE(game.WaitForRun(run)) << "the game did not start";
  EXPECT_EQ(run.Args, (TArgs{"-game", "examplemod"}));
}

} // namespace
