// What Orvanta.exe asks of Windows: the functions it imports, read from the
// file's own import table and its delay-import descriptors (the DLLs loaded
// at the first call into them), must be those listed in
// resources/imports.txt (each with the oldest Windows that has it, and which
// are delay-loaded), none of them the ANSI form of a text function but the
// runtime's own, and its PE header must name Windows 7 (6.1) as the lowest
// system. The list is the shipped 32-bit file's (PE32); the 64-bit test
// build's file (PE32+) is held to the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The file's bytes, read little-endian at any offset; out of range reads 0
// and marks the file bad, so a truncated file fails instead of crashing.
class TBytes {
public:
  explicit TBytes(std::string data) : Data(std::move(data)) {}

  uint32_t U(size_t offset, size_t width) {
    if (offset > Data.size() || Data.size() - offset < width) {
      Bad = true;
      return 0;
    }
    uint32_t value = 0;
    for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(Data[offset + i]);
    return value;
  }
  uint16_t U16(size_t offset) { return static_cast<uint16_t>(U(offset, 2)); }
  uint32_t U32(size_t offset) { return U(offset, 4); }
  std::string CString(size_t offset) {
    if (offset >= Data.size()) {
      Bad = true;
      return {};
    }
    return std::string(Data.c_str() + offset);
  }
  size_t Size() const { return Data.size(); }

  bool Bad = false;

private:
  std::string Data;
};

struct TPeFacts {
  std::string Error;  // empty when the file was read
  uint16_t Magic = 0; // 0x10b: PE32, 0x20b: PE32+
  uint16_t OsMajor = 0, OsMinor = 0, SubsystemMajor = 0, SubsystemMinor = 0;
  std::set<std::string> Imports; // "DLL!Function", or "DLL!#ordinal": loaded with the program
  std::set<std::string> Delayed; // the same for the delay-loaded DLLs, loaded at the first call
  uint32_t DelayDirectory = 0;   // data directory 13 as the header gives it (0: none)
  std::vector<uint32_t> DelayDescriptors; // where the delay-import descriptors are (RVAs)
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TPeFacts ReadPe(const std::string& path) {
  TPeFacts facts;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    facts.Error = "cannot open " + path;
    return facts;
  }
  TBytes file(std::string(std::istreambuf_iterator<char>(in), {}));

  // DOS header -> "PE\0\0" -> file header -> optional header.
  if (file.U16(0) != 0x5A4D) {
    facts.Error = "no MZ header";
    return facts;
  }
  const size_t pe = file.U32(0x3C);
  if (file.U32(pe) != 0x00004550) {
    facts.Error = "no PE signature";
    return facts;
  }
  const unsigned sectionCount = file.U16(pe + 6);
  const size_t optional = pe + 24;
  const size_t sections = optional + file.U16(pe + 20);
  facts.Magic = file.U16(optional);
  if (facts.Magic != 0x10b && facts.Magic != 0x20b) {
    facts.Error = "unknown optional header magic";
    return facts;
  }
  const bool pe32plus = facts.Magic == 0x20b;
  facts.OsMajor = file.U16(optional + 40);
  facts.OsMinor = file.U16(optional + 42);
  facts.SubsystemMajor = file.U16(optional + 48);
  facts.SubsystemMinor = file.U16(optional + 50);

  // Data directory 1: the import table; 13: the delay-import descriptors.
  const size_t directories = optional + (pe32plus ? 112 : 96);
  const uint32_t importRva = file.U32(directories + 8);
  facts.DelayDirectory = file.U32(directories + 13 * 8);

  // The file offset of an RVA; none (the file's size) outside the sections.
  auto mapped = [&](uint32_t rva) -> size_t {
    for (unsigned i = 0; i < sectionCount; ++i) {
      const size_t s = sections + i * 40;
      const uint32_t start = file.U32(s + 12);
      const uint32_t size = std::max(file.U32(s + 8), file.U32(s + 16));
      if (rva >= start && rva - start < size) return file.U32(s + 20) + (rva - start);
    }
    return file.Size();
  };
  auto offsetOf = [&](uint32_t rva) -> size_t {
    const size_t offset = mapped(rva);
    if (offset >= file.Size()) file.Bad = true;
    return offset;
  };

  // A table of names (hint/name RVAs) or ordinals, as both tables have it.
  const size_t thunkSize = pe32plus ? 8 : 4;
  auto readNames = [&](const std::string& dll, uint32_t table, std::set<std::string>& into) {
    for (size_t t = offsetOf(table);; t += thunkSize) {
      const uint32_t low = file.U32(t);
      const uint32_t high = pe32plus ? file.U32(t + 4) : 0;
      if (file.Bad || (low == 0 && high == 0)) break;
      const bool byOrdinal = pe32plus ? (high & 0x80000000u) != 0 : (low & 0x80000000u) != 0;
      if (byOrdinal)
        into.insert(dll + "!#" + std::to_string(low & 0xFFFF));
      else
        into.insert(dll + "!" + file.CString(offsetOf(low) + 2)); // past the hint
    }
  };

  for (size_t d = offsetOf(importRva);; d += 20) {
    const uint32_t lookup = file.U32(d);
    const uint32_t name = file.U32(d + 12);
    const uint32_t bound = file.U32(d + 16);
    if (file.Bad || (lookup == 0 && name == 0 && bound == 0)) break;
    readNames(file.CString(offsetOf(name)), lookup ? lookup : bound, facts.Imports);
  }

  // GNU ld (2.40) fills no delay-import directory in the header: the
  // descriptors (dlltool's, in .text) are found in the sections instead.
  // Each is 32 bytes: attributes (1: the fields are RVAs), the DLL's name,
  // its module handle, its address table, its name table, and three more.
  // One is taken where the name is a DLL's and the name table holds names.
  auto dllName = [&](uint32_t rva) {
    const size_t at = mapped(rva);
    std::string name;
    for (size_t i = at; i < file.Size() && i - at < 64; ++i) {
      const char c = static_cast<char>(file.U(i, 1));
      if (c == '\0') break;
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return std::string();
      name += c;
    }
    const std::string lower = Lower(name);
    return lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".dll") == 0 ? name : std::string();
  };
  auto holdsNames = [&](uint32_t table) {
    size_t t = mapped(table), count = 0;
    for (; t + thunkSize <= file.Size(); t += thunkSize, ++count) {
      const uint32_t low = file.U32(t);
      const uint32_t high = pe32plus ? file.U32(t + 4) : 0;
      if (low == 0 && high == 0) return count > 0;
      const bool byOrdinal = (pe32plus ? high : low) & 0x80000000u;
      if (!byOrdinal && (high != 0 || mapped(low) + 2 >= file.Size())) return false;
    }
    return false;
  };
  for (unsigned i = 0; i < sectionCount && !file.Bad; ++i) {
    const size_t s = sections + i * 40;
    const uint32_t rva = file.U32(s + 12), raw = file.U32(s + 20);
    const uint32_t size = std::min(file.U32(s + 8), file.U32(s + 16));
    for (uint32_t at = 0; at + 32 <= size; at += 4) {
      if (file.U32(raw + at) != 1) continue;
      const std::string dll = dllName(file.U32(raw + at + 4));
      const uint32_t handle = file.U32(raw + at + 8), addresses = file.U32(raw + at + 12);
      const uint32_t names = file.U32(raw + at + 16);
      if (dll.empty() || mapped(handle) >= file.Size() || mapped(addresses) >= file.Size() || !holdsNames(names))
        continue;
      facts.DelayDescriptors.push_back(rva + at);
      readNames(dll, names, facts.Delayed);
    }
  }
  if (file.Bad) facts.Error = "the import table runs outside the file";
  return facts;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += "  " + n + "\n";
  return text;
}

#ifdef ORVANTA_IMPORTS_LIST
// Each line that is neither empty nor a # comment: its first word, with
// " delayed" after it when its fourth word says the DLL is delay-loaded. A
// line whose function is not known to be in Windows 7 SP1 goes to
// "unchecked": its minimum must be one the program's floor covers, read
// from the function's reference page ("ref"), or the C runtime's ("CRT").
std::set<std::string> ReadList(const std::string& path, std::string& error, std::vector<std::string>& unchecked) {
  std::ifstream in(path);
  if (!in) error = "cannot open " + path;
  std::set<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, minimum, source, loading;
    if (!(words >> first) || first[0] == '#') continue;
    words >> minimum >> source >> loading;
    names.insert(loading == "delayed" ? first + " delayed" : first);
    const bool covered = minimum == "2000" || minimum == "XP" || minimum == "Vista" || minimum == "7";
    const bool runtime = minimum == "CRT" && first.rfind("msvcrt.dll!", 0) == 0;
    if ((!(covered && source == "ref") && !runtime) || !(loading.empty() || loading == "delayed"))
      unchecked.push_back(line);
  }
  return names;
}

TEST(ProgramFile, ImportsExactlyTheListedFunctions) {
  const TPeFacts exe = ReadPe(ORVANTA_EXE);
  ASSERT_EQ(exe.Error, "");
  ASSERT_EQ(exe.Magic, 0x10b) << "the shipped program is a 32-bit PE32 file";
  std::string error;
  std::vector<std::string> unchecked;
  const std::set<std::string> listed = ReadList(ORVANTA_IMPORTS_LIST, error, unchecked);
  ASSERT_EQ(error, "");
  EXPECT_TRUE(unchecked.empty()) << "resources/imports.txt: these lines do not name a minimum Windows of 7 or "
                                    "older read from the function's reference page (\"ref\"), or have a fourth "
                                    "word other than \"delayed\":\n"
                                 << Joined(unchecked);

  std::set<std::string> imported = exe.Imports;
  for (const auto& name : exe.Delayed) imported.insert(name + " delayed");
  std::vector<std::string> unlisted, gone;
  for (const auto& name : imported)
    if (!listed.count(name)) unlisted.push_back(name);
  for (const auto& name : listed)
    if (!imported.count(name)) gone.push_back(name);
  EXPECT_TRUE(unlisted.empty()) << "Orvanta.exe imports these (\"delayed\": at the first call), which "
                                   "resources/imports.txt does not list so (add each with the oldest Windows its "
                                   "reference page names, and \"ref\"):\n"
                                << Joined(unlisted);
  EXPECT_TRUE(gone.empty()) << "resources/imports.txt lists these, which Orvanta.exe does not import so:\n"
                            << Joined(gone);
  EXPECT_GT(exe.Imports.size(), 100u); // the table was read, not found empty
}
#endif

// shell32 and comdlg32 are loaded at the first call into them
// (cmake/DelayImports.cmake): no function of theirs is imported at the start.
TEST(ProgramFile, DelayImportsTheShellAndTheFileDialogs) {
  const TPeFacts exe = ReadPe(ORVANTA_EXE);
  ASSERT_EQ(exe.Error, "");
  for (const std::string dll : {"shell32.dll", "comdlg32.dll"}) {
    auto of = [&](const std::set<std::string>& names) {
      std::vector<std::string> found;
      for (const auto& name : names)
        if (Lower(name.substr(0, name.find('!'))) == dll) found.push_back(name);
      return found;
    };
    EXPECT_EQ(of(exe.Imports), std::vector<std::string>()) << dll << " is loaded with the program";
    EXPECT_FALSE(of(exe.Delayed).empty()) << dll << " has no delay-import descriptor";
  }
  // A header that names its delay-import directory names the descriptors found.
  ASSERT_FALSE(exe.DelayDescriptors.empty());
  if (exe.DelayDirectory != 0) {
    EXPECT_EQ(exe.DelayDirectory, exe.DelayDescriptors.front());
  }
}

// The ANSI forms that the MinGW runtime linked into the file imports. The
// program's own text never goes through them: they name no file or window
// of ours, and take no text or a fixed ASCII one. Some are the 32-bit
// runtime's only.
struct TRuntimeAnsiImport {
  const char* Name;
  bool Only32;
  const char* Reason;
};
constexpr TRuntimeAnsiImport kRuntimeAnsiImports[] = {
    {"KERNEL32.dll!CreateEventA", false, "winpthreads: unnamed events (no name passed)"},
    {"KERNEL32.dll!CreateSemaphoreA", false, "winpthreads: unnamed semaphores (no name passed)"},
    {"KERNEL32.dll!OutputDebugStringA", false, "winpthreads: its debug trace"},
    {"KERNEL32.dll!GetStartupInfoA", false, "the C runtime's start (crt2.o), for the window's show state"},
    {"KERNEL32.dll!GetModuleHandleA", true,
     "libgcc's frame registration (crtbegin.o) looks for its DLL by an ASCII name"},
    {"KERNEL32.dll!LoadLibraryA", false,
     "libgcc's frame registration (crtbegin.o) loads its DLL by an ASCII name (32-bit), and the delay-load "
     "helper (libmingwex) the DLLs named by the delay-import descriptors, which are ASCII"},
};

// Win32 names the ANSI form of a text function by an "A" after the
// lower-case end of its name (CreateWindowExA, lstrcpynA); the C runtime's
// functions have no such forms.
bool IsAnsiForm(const std::string& import) {
  if (import.rfind("msvcrt.dll!", 0) == 0 || import.size() < 2 || import.back() != 'A') return false;
  const char before = import[import.size() - 2];
  return before >= 'a' && before <= 'z';
}

TEST(ProgramFile, ImportsTheWideFormOfEveryTextFunction) {
  const TPeFacts exe = ReadPe(ORVANTA_EXE);
  ASSERT_EQ(exe.Error, "");
  std::set<std::string> allowed;
  for (const auto& a : kRuntimeAnsiImports)
    if (!a.Only32 || exe.Magic == 0x10b) allowed.insert(a.Name);

  // Those loaded at the first call too: no ANSI form may hide there.
  std::set<std::string> imported = exe.Imports;
  imported.insert(exe.Delayed.begin(), exe.Delayed.end());
  std::vector<std::string> ansi, stale;
  for (const auto& name : imported)
    if (IsAnsiForm(name) && !allowed.count(name)) ansi.push_back(name);
  for (const auto& name : allowed)
    if (!exe.Imports.count(name)) stale.push_back(name);
  EXPECT_TRUE(ansi.empty()) << "Orvanta.exe imports the ANSI form of these; the program calls the wide (W) "
                               "form of every function that takes or gives text:\n"
                            << Joined(ansi);
  EXPECT_TRUE(stale.empty()) << "kRuntimeAnsiImports names these, which Orvanta.exe no longer imports:\n"
                             << Joined(stale);
  // The test sees the wide forms it asks for: both tables were read.
  EXPECT_TRUE(exe.Imports.count("USER32.dll!CreateWindowExW"));
  EXPECT_TRUE(exe.Delayed.count("shell32.dll!ShellExecuteW"));
  EXPECT_TRUE(IsAnsiForm("USER32.dll!CreateWindowExA"));
}

TEST(ProgramFile, HeaderNamesWindows7AsTheLowestSystem) {
  const TPeFacts exe = ReadPe(ORVANTA_EXE);
  ASSERT_EQ(exe.Error, "");
  EXPECT_EQ(exe.SubsystemMajor, 6);
  EXPECT_EQ(exe.SubsystemMinor, 1);
  EXPECT_EQ(exe.OsMajor, 6);
  EXPECT_EQ(exe.OsMinor, 1);
}

} // namespace
