// Saves killed midway. The parent starts this program again as a child that
// saves one kind of file in a loop, each save a new generation of it, and
// ends the child with TerminateProcess at a random moment during the saves.
// Each file of generation g has known bytes; after the kill the file must
// hold exactly the generation before the save in progress (old) or the one
// it was writing (new). The parent then saves once itself, after which
// nothing but the file may be left in the folder.
//
// With --in-place the parent holds the file open, sharing reading and
// writing but not deletion, as a sync tool or an editor does, so every save
// of the child writes the file in place. There a kill may leave the file
// torn, but then the whole new text must be beside it (the kept copy,
// "<file>.orvanta-recovered"), and no save removes that copy. The child's
// in-place writes go in 16 pieces with a pause after each (a test seam),
// and it writes in place at once, without the save's wait for the held file
// to be let go: most kills then land inside the write itself.
//
//   kill_mid_save [--in-place] KIND KILLS [SEED]   KIND: settings, settings16 or list
//   kill_mid_save --child KIND FOLDER ENTRIES GENERATION
//
// Prints the counts and the seed; exits 1 when a file was damaged, something
// was left, or (from 20 kills on) no kill landed inside a save, or with
// --in-place none tore the file inside its write.
//
// The folder's name holds Cyrillic and Chinese letters, which reach the child
// through its wide command line (wmain), so the saves go to a path that no
// ANSI code page holds whole.

#include "IniFile.h"
#include "ModList.h"
#include "Settings.h"
#include "System.h"
#include "Utf.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The file of one kind and generation.
struct TKind {
  std::string Name;
  int Entries = 0; // list: how many entries the file holds

  std::string FileName() const { return Name == "list" ? "mods.cfg" : "config.ini"; }

  TSettings SettingsOf(unsigned g) const {
    TSettings s;
    s.HLPath = "C:\\Games\\Half-Life " + std::to_string(g) + "\\hl.exe";
    s.Hide = g % 2 != 0;
    s.Autorun = (g / 2) % 2 != 0;
    s.Page = static_cast<int>(g % 4);
    return s;
  }

  // The list file's entry k as generation g leaves it: the last save that
  // touched it was the largest g' <= g with g' % Entries == k.
  unsigned VersionOf(int k, unsigned g) const {
    if (g < static_cast<unsigned>(k) || g == 0) return 0;
    return g - (g - static_cast<unsigned>(k)) % static_cast<unsigned>(Entries);
  }
  TModInfo ModOf(int k, unsigned version) const {
    const std::string folder = "mod" + std::to_string(k);
    return {"Mod " + std::to_string(k), std::to_string(version), folder,
            "C:\\Games\\Half-Life\\" + folder + "\\game" + std::to_string(version) + ".ico"};
  }

  std::string Bytes(unsigned g) const {
    std::string text;
    if (Name == "list") {
      for (int k = 0; k < Entries; ++k) {
        const TModInfo m = ModOf(k, VersionOf(k, g));
        text += "[" + m.Name + "]\r\nmodpath=" + m.Folder + "\r\nmodversion=" + m.Version + "\r\nmodicon=" + m.IconFile +
                "\r\n";
      }
      return text;
    }
    const TSettings s = SettingsOf(g);
    text = "; kept by every save\r\n[Settings]\r\nHLPath=" + s.HLPath + "\r\nHide=" + (s.Hide ? "1" : "0") +
           "\r\nAutorun=" + (s.Autorun ? "1" : "0") + "\r\npage=" + std::to_string(s.Page) +
           "\r\n[Other]\r\nkey=value\r\n";
    if (Name != "settings16") return text;
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
      bytes.push_back(c);
      bytes.push_back('\0');
    }
    return bytes;
  }

  // One save, as the program makes it, from generation g - 1 to g.
  void Save(const std::string& path, unsigned g) const {
    if (Name == "list") {
      const int k = static_cast<int>(g % static_cast<unsigned>(Entries));
      SaveModToFile(path, ModOf(k, g));
    } else {
      SaveSettings(path, SettingsOf(g));
    }
  }
};

std::string ReadBytes(const std::string& path) {
  std::string data;
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) data.append(buffer, got);
  CloseHandle(h);
  return data;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  if (h == INVALID_HANDLE_VALUE || !WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(2);
  }
  CloseHandle(h);
}

// The names in a folder (a path ending in a backslash).
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Wide(folder)), error))
    names.push_back(Utf8(entry.path().filename().wstring()));
  return names;
}

// The names in the folder of the copies in-place writes kept.
std::vector<std::string> KeptCopies(const std::string& folder, const std::string& fileName) {
  std::vector<std::string> kept;
  const std::string mark = fileName + ".orvanta-recovered";
  for (const std::string& name : FolderNames(folder))
    if (name.compare(0, mark.size(), mark) == 0) kept.push_back(name);
  return kept;
}

// The child: saves generation after generation, telling the parent through
// its standard output which generation each save is writing. All its saves
// are one action: a file held by the parent is waited for once.
int Child(const TKind& kind, const std::string& folder, unsigned g) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const std::string path = folder + kind.FileName();
  const TSaveAction action;
  SkipHeldFileWaitsForTests(true);
  SimulateSlowInPlaceWritesForTests(kind.Bytes(g).size() / 16 + 1, 1);
  for (;; ++g) {
    DWORD put = 0;
    // A parent that is gone reads no more: saving on would only outlive it.
    if (!WriteFile(out, &g, sizeof g, &put, nullptr)) return 3;
    kind.Save(path, g);
  }
}

struct TRandom {
  unsigned long long State;
  unsigned Next(unsigned bound) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((State >> 33) % bound);
  }
};

// From this many kills on, at least one must land inside a save.
constexpr int kMinKillsForWitness = 20;

int Parent(TKind kind, int kills, unsigned long long seed, bool inPlace) {
  wchar_t exe[MAX_PATH];
  const DWORD exeLength = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (exeLength == 0 || exeLength >= MAX_PATH) {
    std::fprintf(stderr, "cannot find this program's own path\n");
    return 2;
  }
  wchar_t temp[MAX_PATH + 1];
  const DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
  const std::string folder = Utf8(temp, tempLength) + "orvanta-kill-" + kind.Name + (inPlace ? "-in-place-" : "-") +
                             "Игры-游戏-" + std::to_string(GetCurrentProcessId()) + "\\";
  if (!CreateDirectoryW(Wide(folder).c_str(), nullptr)) {
    std::fprintf(stderr, "cannot create %s: %lu\n", folder.c_str(), GetLastError());
    return 2;
  }
  const std::string path = folder + kind.FileName();

  TRandom random{seed};
  int counts[4] = {0, 0, 0, 0}; // old, new, damaged, torn with the whole new text beside it
  int leftBeside = 0, tempsAfterKill = 0;
  unsigned g = 0;
  int entriesMin = 1 << 30, entriesMax = 0;
  for (int kill = 0; kill < kills; ++kill) {
    if (kind.Name == "list" && kill % 50 == 0) {
      // A list of 100 to 1000 entries, changed every 50 kills.
      kind.Entries = 100 + static_cast<int>(random.Next(901));
      g = 0;
      WriteBytes(path, kind.Bytes(0));
    } else if (kill == 0) {
      WriteBytes(path, kind.Bytes(0));
    }
    entriesMin = std::min(entriesMin, kind.Entries);
    entriesMax = std::max(entriesMax, kind.Entries);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 16);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    // The folder without its last backslash, which would escape the quote.
    std::wstring command = Wide("\"" + Utf8(exe, exeLength) + "\" --child " + kind.Name + " \"" +
                                folder.substr(0, folder.size() - 1) + "\" " + std::to_string(kind.Entries) + " " +
                                std::to_string(g + 1));
    // Held as another program holds it: replacing it is refused.
    HANDLE held = inPlace ? CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr)
                          : INVALID_HANDLE_VALUE;
    if (inPlace && held == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "cannot hold %s: %lu\n", path.c_str(), GetLastError());
      return 2;
    }
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      std::fprintf(stderr, "kill %d: cannot start the child: %lu; to replay: kill_mid_save %s%s %d %llu\n", kill,
                   GetLastError(), inPlace ? "--in-place " : "", kind.Name.c_str(), kills, seed);
      return 2;
    }
    CloseHandle(writeEnd);

    // Wait for the first save to begin, then let it run a random while:
    // from at once to several saves later.
    unsigned started = 0;
    DWORD got = 0;
    if (!ReadFile(readEnd, &started, sizeof started, &got, nullptr) || got != sizeof started) {
      DWORD code = 0;
      GetExitCodeProcess(pi.hProcess, &code);
      std::fprintf(stderr, "kill %d: the child ended before saving, exit code %lu\n", kill, code);
      return 2;
    }
    // In place, a save's write alone makes 16 pauses of a millisecond or more.
    const unsigned waitMicro = random.Next(kind.Name == "list" || inPlace ? 40000 : 15000);
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    do {
      if (waitMicro > 2000) Sleep(1);
      QueryPerformanceCounter(&now);
    } while ((now.QuadPart - begin.QuadPart) * 1000000 / frequency.QuadPart < waitMicro);
    TerminateProcess(pi.hProcess, 9);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    // The last generation the child began to write.
    unsigned saving = started;
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) || available < sizeof saving) break;
      if (!ReadFile(readEnd, &saving, sizeof saving, &got, nullptr) || got != sizeof saving) break;
    }
    CloseHandle(readEnd);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

    const std::string bytes = ReadBytes(path);
    const std::vector<std::string> kept = KeptCopies(folder, kind.FileName());
    bool keptNew = false;
    for (const std::string& name : kept) keptNew = keptNew || ReadBytes(folder + name) == kind.Bytes(saving);
    if (bytes == kind.Bytes(saving - 1)) {
      ++counts[0];
      g = saving - 1;
    } else if (bytes == kind.Bytes(saving)) {
      ++counts[1];
      g = saving;
    } else if (keptNew) {
      // Torn in place, and the whole new text beside it: the user's copy.
      ++counts[3];
      g = saving;
      WriteBytes(path, kind.Bytes(g));
    } else {
      ++counts[2];
      const std::string keep = folder + "..\\orvanta-damaged-" + kind.Name + "-" + std::to_string(kill);
      WriteBytes(keep, bytes);
      std::fprintf(stderr, "kill %d: damaged file while saving generation %u, kept as %s\n", kill, saving,
                   keep.c_str());
      g = saving;
      WriteBytes(path, kind.Bytes(g));
    }
    if (FolderNames(folder).size() > 1) ++tempsAfterKill;
    // What the user does with a kept copy once the file is whole again.
    for (const std::string& name : kept) DeleteFileW(Wide(folder + name).c_str());

    // The next save removes what the killed one left.
    ++g;
    kind.Save(path, g);
    const std::vector<std::string> names = FolderNames(folder);
    if (names.size() != 1 || ReadBytes(path) != kind.Bytes(g)) {
      ++leftBeside;
      std::fprintf(stderr, "kill %d: after the next save the folder holds %zu files\n", kill, names.size());
    }
  }

  for (const std::string& name : FolderNames(folder)) DeleteFileW(Wide(folder + name).c_str());
  RemoveDirectoryW(Wide(folder).c_str());
  std::printf("%-10s%s kills %d: old %d, new %d, damaged %d", kind.Name.c_str(), inPlace ? " in place" : "",
              kills, counts[0], counts[1], counts[2]);
  if (inPlace) std::printf(", torn with the whole new text beside it %d", counts[3]);
  std::printf("; a %s beside it after %d kills, left after the next save %d",
              inPlace ? "temporary file or kept copy" : "temporary file", tempsAfterKill, leftBeside);
  if (kind.Name == "list") std::printf(" (lists of %d to %d entries)", entriesMin, entriesMax);
  std::printf("; seed %llu\n", seed);
  // The witness that the kills landed inside saves: some left the save's
  // temporary file beside the file. Without one the run proved nothing.
  const bool landed = kills < kMinKillsForWitness || tempsAfterKill > 0;
  if (!landed)
    std::fprintf(stderr, "no kill of %d landed while a save had its temporary file: nothing was tested\n", kills);
  // In place, the witness that kills landed inside the write itself, after
  // the whole copy was kept: files torn, each with its new text beside it.
  const bool tore = !inPlace || kills < kMinKillsForWitness || counts[3] > 0;
  if (!tore)
    std::fprintf(stderr, "no kill of %d landed inside an in-place write: the kept copy was not tested\n", kills);
  if (counts[2] != 0 || leftBeside != 0 || !landed || !tore) {
    std::fprintf(stderr, "to replay: kill_mid_save %s%s %d %llu\n", inPlace ? "--in-place " : "", kind.Name.c_str(),
                 kills, seed);
    return 1;
  }
  return 0;
}

} // namespace

// The arguments come wide (the CMake target links with -municode), as UTF-8.
int wmain(int argc, wchar_t** wideArgv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(wideArgv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const char* const* argv = pointers.data();

  if (argc == 6 && std::string(argv[1]) == "--child") {
    TKind kind{argv[2], std::atoi(argv[4])};
    return Child(kind, std::string(argv[3]) + "\\", static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10)));
  }
  const bool inPlace = argc > 1 && std::string(argv[1]) == "--in-place";
  if (inPlace) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: kill_mid_save [--in-place] settings|settings16|list KILLS [SEED]\n");
    return 2;
  }
  TKind kind{argv[1], 0};
  if (kind.Name != "settings" && kind.Name != "settings16" && kind.Name != "list") return 2;
  const unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : GetTickCount();
  return Parent(kind, std::atoi(argv[2]), seed, inPlace);
}
