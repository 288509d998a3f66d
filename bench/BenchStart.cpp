// Times Orvanta's start against start_reference, a plain Win32 program with
// the same window (StartReference.cpp): from just before CreateProcessW to
// the moment a visible top-level window of the new process exists, with a
// list file of 0, 1,000 and 10,000 entries. Run it under Wine, on a desktop:
//   bench_start.exe [--runs N] [--orvanta PATH] [--reference PATH]
// (by default 9 runs each, ..\ui\Orvanta.exe and start_reference.exe beside
// this program; scripts/bench.sh runs it).
//
// Each program runs from a folder of its own for each list size, and every
// run gets fresh files there: config.ini with a game path and the launch
// page (as the catalogue's SaveSettings writes it) and mods.cfg in the form
// SaveModToFile gives it. Orvanta writes its settings as it closes, and a
// process that had to be killed may have left them half written. The runs
// alternate between the two programs, so that a slow spell of the machine
// falls on both, and each process is gone before the next starts: Orvanta
// would otherwise hand over to its running copy, or start beside it.
//
// The window found must be the main window, titled "Orvanta", not a message
// box, and its combo box must hold the base entry and every entry of the
// file: otherwise the run failed, and so does the benchmark.

#include "ModList.h"
#include "Settings.h"
#include "System.h"
#include "Utf.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kGamePath = "C:\\Sierra\\Half-Life\\hl.exe";
const int kEntryCounts[] = {0, 1000, 10000};
constexpr DWORD kShowTimeout = 30000; // ms for a window to come
constexpr DWORD kCloseTimeout = 5000; // ms for a process to end after WM_CLOSE

fs::path g_root; // the work folder, removed at the end, failed or not

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_start: %s\n", what.c_str());
  std::error_code ignored;
  if (!g_root.empty()) fs::remove_all(g_root, ignored);
  std::exit(1);
}

void Require(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

TModInfo Entry(int i) {
  const std::string folder = "examplemod" + std::to_string(i);
  return {"Example Mod " + std::to_string(i), "1.0", folder,
          "C:\\Sierra\\Half-Life\\" + folder + "\\game.ico"};
}

// The list as SaveModToFile leaves it after saving entries 0 to count-1
// (ASCII names: the ANSI code page, as a save writes a new file).
std::string ListText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const TModInfo mod = Entry(i);
    text += "[" + mod.Name + "]\r\nmodpath=" + mod.Folder + "\r\nmodversion=" + mod.Version +
            "\r\nmodicon=" + mod.IconFile + "\r\n";
  }
  return text;
}

std::string ReadBytes(const fs::path& path) {
  std::string bytes;
  Require(ReadWholeFile(Utf8(path.wstring()), bytes).Status == TReadStatus::Read,
          "cannot read " + Utf8(path.wstring()));
  return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  const int error = ReplaceFileContents(Utf8(path.wstring()), bytes);
  Require(error == 0, "cannot write " + Utf8(path.wstring()) + ": error " + std::to_string(error));
}

// The files' bytes, made and checked once with the catalogue's own code.
struct TFiles {
  std::string Settings;
  std::vector<std::string> Lists; // by kEntryCounts
};

TFiles MakeFiles(const fs::path& scratch) {
  TFiles files;
  const fs::path settings = scratch / L"config.ini";
  TSettings values;
  values.HLPath = kGamePath;
  values.Page = 0; // the launch page, with the combo box
  SaveSettings(Utf8(settings.wstring()), values);
  files.Settings = ReadBytes(settings);

  const fs::path list = scratch / L"mods.cfg";
  SaveModToFile(Utf8(list.wstring()), Entry(0));
  Require(ReadBytes(list) == ListText(1), "the generated list differs from what SaveModToFile writes");
  for (const int count : kEntryCounts) {
    files.Lists.push_back(ListText(count));
    WriteBytes(list, files.Lists.back());
    Require(LoadModList(Utf8(list.wstring())).size() == static_cast<size_t>(count) + 1,
            "the catalogue does not read the generated list");
  }
  return files;
}

struct TWindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TWindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

std::wstring WindowText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

BOOL CALLBACK FindComboBox(HWND window, LPARAM data) {
  if (_wcsicmp(ClassName(window).c_str(), L"ComboBox") != 0) return TRUE;
  *reinterpret_cast<HWND*>(data) = window;
  return FALSE;
}

LARGE_INTEGER Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now;
}

struct TProgram {
  const char* Name;
  fs::path Exe;               // the build's copy
  std::vector<fs::path> Runs; // its folder for each list size, by kEntryCounts
};

// Ends a started process that failed its run, then the benchmark.
[[noreturn]] void Abandon(const PROCESS_INFORMATION& process, const std::string& what) {
  TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, INFINITE);
  Fail(what);
}

int g_killed = 0;

// One start from the folder for list size `size`: milliseconds to the
// first visible window.
double RunOnce(const TProgram& program, size_t size, const TFiles& files) {
  const fs::path& folder = program.Runs[size];
  WriteBytes(folder / L"config.ini", files.Settings);
  WriteBytes(folder / L"mods.cfg", files.Lists[size]);
  const std::wstring exe = (folder / program.Exe.filename()).wstring();
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);

  const LARGE_INTEGER start = Now();
  if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process))
    Fail("cannot start " + Utf8(exe) + ": error " + std::to_string(GetLastError()));
  TWindowSearch search{process.dwProcessId, nullptr};
  for (;;) {
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
      Fail(std::string(program.Name) + " ended before it showed a window");
    if ((Now().QuadPart - start.QuadPart) * 1000 / frequency.QuadPart > kShowTimeout)
      Abandon(process, std::string(program.Name) + " showed no window within " +
                           std::to_string(kShowTimeout / 1000) + " s");
    Sleep(1);
  }
  const LARGE_INTEGER shown = Now();

  HWND window = search.found;
  const std::string name = program.Name;
  if (ClassName(window) == L"#32770")
    Abandon(process, name + " showed a message box: \"" + Utf8(WindowText(window)) + "\"");
  if (WindowText(window) != L"Orvanta")
    Abandon(process, name + "'s window is titled \"" + Utf8(WindowText(window)) + "\", not Orvanta");
  HWND combo = nullptr;
  EnumChildWindows(window, FindComboBox, reinterpret_cast<LPARAM>(&combo));
  DWORD_PTR count = 0;
  if (!combo || !SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count))
    Abandon(process, name + "'s window has no combo box that answers");
  if (count != static_cast<DWORD_PTR>(kEntryCounts[size]) + 1)
    Abandon(process, name + " lists " + std::to_string(count) + " entries, not " +
                         std::to_string(kEntryCounts[size] + 1));

  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, kCloseTimeout) != WAIT_OBJECT_0) {
    // Its files are written afresh before its next run.
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    ++g_killed;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<double>(shown.QuadPart - start.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

double Median(const std::vector<double>& times) {
  std::vector<double> values = times;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

std::string WineVersion() {
  using TGetVersion = const char*(CDECL*)();
  const auto get = reinterpret_cast<TGetVersion>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
  return get ? std::string("Wine ") + get() : std::string("Windows (not Wine)");
}

int Run() {
  int runs = 9;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path here = fs::path(self).parent_path();
  fs::path orvanta = here / L".." / L"ui" / L"Orvanta.exe";
  fs::path reference = here / L"start_reference.exe";

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--runs" && i + 1 < argc) {
      runs = _wtoi(argv[++i]);
    } else if (arg == L"--orvanta" && i + 1 < argc) {
      orvanta = argv[++i];
    } else if (arg == L"--reference" && i + 1 < argc) {
      reference = argv[++i];
    } else {
      Fail("usage: bench_start [--runs N] [--orvanta PATH] [--reference PATH]");
    }
  }
  LocalFree(argv);
  Require(runs > 0, "--runs takes a count of at least 1");
  Require(fs::exists(orvanta), "no " + Utf8(orvanta.wstring()));
  Require(fs::exists(reference), "no " + Utf8(reference.wstring()));

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const fs::path root = fs::path(temp) / (L"orvanta-startbench-" + std::to_wstring(GetCurrentProcessId()));
  g_root = root;
  fs::create_directories(root / L"scratch");
  const TFiles files = MakeFiles(root / L"scratch");

  TProgram programs[] = {{"Orvanta", orvanta, {}}, {"reference", reference, {}}};
  for (TProgram& program : programs) {
    for (const int count : kEntryCounts) {
      const fs::path folder = root / (std::string(program.Name) + "-" + std::to_string(count));
      fs::create_directories(folder);
      fs::copy_file(program.Exe, folder / program.Exe.filename(), fs::copy_options::overwrite_existing);
      program.Runs.push_back(folder);
    }
  }

  std::printf("Start-up to the first visible window, ms (%s; %d runs each, alternating)\n",
              WineVersion().c_str(), runs);
  // The first start of each copy reads it from disk and fills the system's
  // caches; it is not counted.
  const double warmOrvanta = RunOnce(programs[0], 0, files);
  const double warmReference = RunOnce(programs[1], 0, files);
  std::printf("warm-up: Orvanta %.1f, reference %.1f\n", warmOrvanta, warmReference);
  std::printf("%8s %4s %10s %10s\n", "entries", "run", "Orvanta", "reference");
  std::vector<double> times[2][std::size(kEntryCounts)];
  for (size_t size = 0; size < std::size(kEntryCounts); ++size) {
    for (int run = 1; run <= runs; ++run) {
      for (int p = 0; p < 2; ++p) times[p][size].push_back(RunOnce(programs[p], size, files));
      std::printf("%8d %4d %10.1f %10.1f\n", kEntryCounts[size], run, times[0][size].back(),
                  times[1][size].back());
    }
  }

  std::printf("\n%8s  %17s  %17s  %17s\n", "", "Orvanta", "reference", "Orvanta/reference");
  std::printf("%8s  %8s %8s  %8s %8s  %8s %8s\n", "entries", "best", "median", "best", "median", "best",
              "median");
  for (size_t size = 0; size < std::size(kEntryCounts); ++size) {
    const double ob = Best(times[0][size]), om = Median(times[0][size]);
    const double rb = Best(times[1][size]), rm = Median(times[1][size]);
    std::printf("%8d  %8.1f %8.1f  %8.1f %8.1f  %8.2f %8.2f\n", kEntryCounts[size], ob, om, rb, rm, ob / rb,
                om / rm);
  }
  // The cost of each entry more: the slope between the two larger lists.
  const double span = kEntryCounts[2] - kEntryCounts[1];
  const auto slope = [&](int p, double (*of)(const std::vector<double>&)) {
    return (of(times[p][2]) - of(times[p][1])) * 1000.0 / span;
  };
  const double ob = slope(0, Best), om = slope(0, Median), rb = slope(1, Best), rm = slope(1, Median);
  std::printf("%8s  %8.2f %8.2f  %8.2f %8.2f  %8.2f %8.2f   (us per entry, 1,000 to 10,000)\n", "slope", ob,
              om, rb, rm, ob / rb, om / rm);
  if (g_killed) std::printf("%d process(es) did not end within 5 s of WM_CLOSE and were killed\n", g_killed);

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}

} // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  try {
    return Run();
  } catch (const std::exception& e) {
    Fail(e.what()); // a folder or copy the file system refused
  }
}
