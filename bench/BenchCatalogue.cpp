// Times the list file's operations on lists of 100, 1,000 and 10,000 entries
// and prints the best of several runs, the one least disturbed by other work
// on the machine. In the Windows build the same work is also done through the
// private-profile functions on a copy of the same file, with the ratio
// ours/Windows.
//
// Every run starts from the file as written by the generator, so a write
// always meets the same file; rewriting it also renews its write time, which
// keeps Wine's cache of parsed files from answering (Windows keeps none).
//
// Each of our operations reads, parses and (for a write) rewrites the whole
// file once, so its cost per entry should stay flat from one size to the next.
// Two rows more time the file's bytes to text and back (DecodeText and
// EncodeText, in memory), the share of every operation that is the
// encoding's; Windows has nothing of its own to set beside them.
//
// The names are ASCII, then Cyrillic: those are matched with the system's
// case folding rather than ASCII's, and on a system whose code page lacks
// them the file is UTF-16.

#include "ModList.h"
#include "TextCoding.h"

#ifdef _WIN32
#include "Utf.h"

#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Our paths are UTF-8; the Windows build hands the system UTF-16.
fs::path Native(const std::string& path) {
#ifdef _WIN32
  return fs::path(Wide(path));
#else
  return fs::path(path);
#endif
}
std::string Composed(const fs::path& path) {
#ifdef _WIN32
  return Utf8(path.wstring());
#else
  return path.string();
#endif
}

constexpr int kRuns = 9;
const char* const kGamePath = "C:\\Sierra\\Half-Life\\hl.exe";

const char* g_names = "Example Mod "; // the names' start

TModInfo Entry(int i, const std::string& version) {
  const std::string folder = "examplemod" + std::to_string(i);
  return {g_names + std::to_string(i), version, folder, "C:\\Sierra\\Half-Life\\" + folder + "\\game.ico"};
}

// The list as SaveModToFile leaves it after saving entries 0 to count-1.
std::string ListFile(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const TModInfo mod = Entry(i, "1.0");
    text += "[" + mod.Name + "]\r\nmodpath=" + mod.Folder + "\r\nmodversion=" + mod.Version +
            "\r\nmodicon=" + mod.IconFile + "\r\n";
  }
  // In the encoding a save gives a new file: the ANSI code page where it
  // holds the names, else UTF-16LE.
  TDecodedText coded{text, TTextEncoding::Ansi, {}};
  std::string bytes;
  if (!EncodeText(coded, bytes)) {
    coded.Encoding = TTextEncoding::Utf16LE;
    EncodeText(coded, bytes);
  }
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    std::exit(1);
  }
}

// Best time in milliseconds of op, each run after an untimed prepare.
double BestMs(const std::function<void()>& prepare, const std::function<void()>& op) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    op();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    times.push_back(elapsed.count());
  }
  return *std::min_element(times.begin(), times.end());
}

// One list size and the entries the operations work on.
struct TScenario {
  int Count;
  size_t FileSize;
  TModInfo Existing; // near the end: lookups walk past almost every other entry
  TModInfo Updated;  // the same entry with a new version
  TModInfo Added;
};

const char* const kOperations[] = {"LoadModList", "ReadModEntry", "SaveModToFile, new",
                                   "SaveModToFile, update"};

using TRun = std::function<void(const std::string& path)>;

// Our operations, in the order of kOperations.
std::vector<TRun> OurOperations(const TScenario& s) {
  const auto save = [](const TModInfo& mod) {
    return [mod](const std::string& path) { SaveModToFile(path, mod); };
  };
  return {
      [s](const std::string& path) {
        Require(LoadModList(path).size() == static_cast<size_t>(s.Count) + 1, "LoadModList");
      },
      [s](const std::string& path) {
        Require(ReadModEntry(path, s.Existing.Name, kGamePath).Folder == s.Existing.Folder, "ReadModEntry");
      },
      save(s.Added),
      save(s.Updated),
  };
}

#ifdef _WIN32
// The same work through the private-profile functions.
std::vector<TRun> WindowsOperations(const TScenario& s) {
  // The texts are made wide within the timed work, as our operations make
  // theirs.
  const auto save = [](const TModInfo& mod) {
    return [mod](const std::string& path) {
      const std::wstring file = Wide(path), section = Wide(mod.Name);
      Require(
          WritePrivateProfileStringW(section.c_str(), L"modpath", Wide(mod.Folder).c_str(), file.c_str()) &&
              WritePrivateProfileStringW(section.c_str(), L"modversion", Wide(mod.Version).c_str(),
                                         file.c_str()) &&
              WritePrivateProfileStringW(section.c_str(), L"modicon", Wide(mod.IconFile).c_str(),
                                         file.c_str()),
          "WritePrivateProfileStringW");
    };
  };
  return {
      [s](const std::string& path) {
        // The names are shorter than the file, so this buffer never cuts the list.
        std::vector<wchar_t> names(s.FileSize + 2);
        const DWORD length = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()),
                                                            Wide(path).c_str());
        Require(std::count(names.data(), names.data() + length, L'\0') == s.Count,
                "GetPrivateProfileSectionNamesW");
      },
      [s](const std::string& path) {
        wchar_t icon[4096];
        wchar_t folder[4096];
        const std::wstring file = Wide(path), section = Wide(s.Existing.Name);
        GetPrivateProfileStringW(section.c_str(), L"modicon", Wide(kGamePath).c_str(), icon, 4096,
                                 file.c_str());
        const DWORD length =
            GetPrivateProfileStringW(section.c_str(), L"modpath", L"", folder, 4096, file.c_str());
        Require(Utf8(folder, length) == s.Existing.Folder, "GetPrivateProfileStringW");
      },
      save(s.Added),
      save(s.Updated),
  };
}
#endif

} // namespace

int main() {
  std::random_device random;
  const fs::path folder = fs::temp_directory_path() / ("orvanta-bench-" + std::to_string(random()));
  fs::create_directories(folder);
  const std::string ours = Composed(folder / "mods.cfg");

#ifdef _WIN32
  const std::string windows = Composed(folder / "windows.cfg");
  std::printf("%8s %9s  %-22s %10s %12s %10s %12s\n", "entries", "file KiB", "operation", "ours ms",
              "ms per 1000", "Windows ms", "ours/Windows");
#else
  std::printf("%8s %9s  %-22s %10s %12s\n", "entries", "file KiB", "operation", "ours ms", "ms per 1000");
#endif

  for (const char* names : {"Example Mod ", "Модификация "}) {
    g_names = names;
    std::printf("names \"%s...\"\n", names);
    // Saving one entry to no file must give the generator's bytes, so the
    // generated lists are what SaveModToFile would have written.
    fs::remove(Native(ours));
    SaveModToFile(ours, Entry(0, "1.0"));
    std::ifstream saved(Native(ours), std::ios::binary);
    Require(std::string(std::istreambuf_iterator<char>(saved), {}) == ListFile(1), "the generated list");
    saved.close();
    for (const int count : {100, 1000, 10000}) {
      const std::string bytes = ListFile(count);
      const TScenario scenario{count, bytes.size(), Entry(count - 2, "1.0"), Entry(count - 2, "2.0"),
                               Entry(count, "1.0")};
      const std::vector<TRun> oursOps = OurOperations(scenario);
#ifdef _WIN32
      const std::vector<TRun> windowsOps = WindowsOperations(scenario);
#endif
      for (size_t i = 0; i < oursOps.size(); ++i) {
        const double oursMs = BestMs([&] { WriteBytes(ours, bytes); }, [&] { oursOps[i](ours); });
        std::printf("%8d %9.1f  %-22s %10.3f %12.3f", count, bytes.size() / 1024.0, kOperations[i], oursMs,
                    oursMs * 1000.0 / count);
#ifdef _WIN32
        const double windowsMs = BestMs([&] { WriteBytes(windows, bytes); }, [&] { windowsOps[i](windows); });
        std::printf(" %10.3f %12.2f", windowsMs, oursMs / windowsMs);
#endif
        std::printf("\n");
      }
      TDecodedText decoded;
      const double decodeMs = BestMs([] {}, [&] { decoded = DecodeText(bytes, false); });
      std::string encoded;
      const double encodeMs = BestMs([] {}, [&] { Require(EncodeText(decoded, encoded), "EncodeText"); });
      Require(encoded == bytes, "DecodeText and EncodeText give the bytes back");
      for (const auto& [what, ms] :
           {std::pair<const char*, double>{"DecodeText", decodeMs}, {"EncodeText", encodeMs}})
        std::printf("%8d %9.1f  %-22s %10.3f %12.3f\n", count, bytes.size() / 1024.0, what, ms,
                    ms * 1000.0 / count);
    }
  }

  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
