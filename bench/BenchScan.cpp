// Times the scan of a game folder of 1,000 modification folders: into an
// empty catalogue (every folder is added: a descriptor read and a list-file
// write each), then again into the full one (every folder is read and found
// listed). Prints the figures; run it under Wine:
//   cmake/wine-run.sh $PWD/build/win64/wineprefix build/win64/bench/bench_scan.exe [mods] [rounds]

#include "ModList.h"
#include "ModsFind.h"
#include "Utf.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Counts the messages and displays nothing, so no user interface adds to the timed scans; main
// checks the count afterwards.
class TSilentReporter : public IScanReporter {
public:
  void Show(const TScanMessage&) override { ++Shown; }
  int Shown = 0;
};

// An existing folder also counts as a failure, because CreateDirectoryW refuses it; the tree is
// therefore always built from nothing.
void MakeFolder(const std::string& path) {
  if (!CreateDirectoryW(Wide(path).c_str(), nullptr)) throw std::runtime_error("cannot create " + path);
}

void WriteFile(const std::string& path, const std::string& text) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  const bool ok = file != INVALID_HANDLE_VALUE &&
                  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size();
  // Closed before the throw below, so a failed write leaves no open handle.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) throw std::runtime_error("cannot write " + path);
}

// A game folder: hl.exe, valve, and the modifications mod0000, mod0001...
std::string MakeGameFolder(const std::string& root, int mods) {
  const std::string game = root + "Half-Life\\";
  MakeFolder(game);
  WriteFile(game + "hl.exe", "MZ");
  MakeFolder(game + "valve");
  WriteFile(game + "valve\\liblist.gam", "game \"Half-Life\"\r\n");
  for (int i = 0; i < mods; ++i) {
    // Room for "mod", the ten digits of the largest int and the terminating null.
    char folder[16];
    std::snprintf(folder, sizeof folder, "mod%04d", i);
    MakeFolder(game + folder);
    // folder + 3 skips "mod", so mod0007 is titled "Modification 0007".
    WriteFile(game + folder + "\\liblist.gam",
              std::string("game \"Modification ") + (folder + 3) + "\"\r\nversion \"1.0\"\r\n");
  }
  return game;
}

// An exception from work passes through and no time is returned, so a failed scan adds no figure.
template <typename F> double Milliseconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Min and Median need at least one run; main ensures it by refusing rounds below 1.
struct TFigures {
  std::vector<double> Runs;
  double Min() const { return *std::min_element(Runs.begin(), Runs.end()); }
  double Median() const {
    // Sorts a copy, which leaves Runs in the order measured. With an even count the upper of the
    // two middle values is taken: of 4 runs, the third smallest.
    std::vector<double> sorted = Runs;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

void Print(const char* what, const TFigures& figures, int mods) {
  std::printf("%-34s median %9.1f ms  min %9.1f ms  (%.3f ms a folder)\n", what, figures.Median(), figures.Min(),
              figures.Median() / mods);
}

} // namespace

int main(int argc, char** argv) {
  const int mods = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  // atoi gives 0 for text that is no number, so such an argument ends here too. Print also divides
  // by mods, which must not be 0.
  if (mods < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: bench_scan [mods] [rounds]\n");
    return 2;
  }

  wchar_t temp[MAX_PATH + 1];
  const DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
  // GetTempPathW's result ends in a backslash, so the name is appended directly. The process id
  // keeps benchmarks running at the same time in separate folders.
  const std::string root =
      Utf8(temp, tempLength) + "orvanta-bench-scan-" + std::to_string(GetCurrentProcessId()) + "\\";
  MakeFolder(root);
  int status = 0;
  try {
    const std::string game = MakeGameFolder(root, mods);
    const std::string listPath = root + "mods.cfg";
    TFigures empty, full;
    for (int round = 0; round < rounds; ++round) {
      // Each round's first scan must meet no list file. In the first round there is none to
      // delete, and the result is ignored.
      DeleteFileW(Wide(listPath).c_str());
      std::vector<std::string> entries{kBaseEntry};
      TSilentReporter reporter;
      empty.Runs.push_back(Milliseconds([&] { ModsFind(game + "hl.exe", listPath, entries, reporter); }));
      // The base entry put in above accounts for the 1: with 1000 folders, 1001 entries are
      // expected.
      if (entries.size() != static_cast<size_t>(mods) + 1) throw std::runtime_error("the scan missed folders");

      // Read back from the file outside the timed work, so the second scan starts from what the
      // first one saved.
      entries = LoadModList(listPath);
      full.Runs.push_back(Milliseconds([&] { ModsFind(game + "hl.exe", listPath, entries, reporter); }));
      // The reporter serves both scans of the round, so 2 is their total, not the second scan's
      // own count.
      if (entries.size() != static_cast<size_t>(mods) + 1 || reporter.Shown != 2)
        throw std::runtime_error("the second scan changed the catalogue");
    }
    std::printf("Scan of a game folder of %d modification folders, %d rounds\n", mods, rounds);
    Print("into an empty catalogue (adds all)", empty, mods);
    Print("into the full catalogue (adds none)", full, mods);
    WIN32_FILE_ATTRIBUTE_DATA list;
    // The size is that of the list after the last round; if it cannot be had, the line is left
    // out.
    if (GetFileAttributesExW(Wide(listPath).c_str(), GetFileExInfoStandard, &list))
      std::printf("list file: %lu bytes\n", static_cast<unsigned long>(list.nFileSizeLow));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_scan: %s\n", e.what());
    status = 1;
  }
  // Reached after a caught failure as well, so the work folder is removed either way; an error in
  // removing it does not change the exit status.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(Wide(root)), ignored);
  return status;
}
