// What the shipped 32-bit Orvanta.exe asks of Windows: the functions it
// imports, read from the file's own import table, must be those listed in
// resources/imports.txt (each with the oldest Windows that has it), none of
// them the ANSI form of a text function but the runtime's own, and its PE
// header must name Windows 7 (6.1) as the lowest system.

#include <gtest/gtest.h>

#include <algorithm>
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
  std::set<std::string> Imports; // "DLL!Function", or "DLL!#ordinal"
};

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

  // Data directory 1: the import table.
  const size_t directories = optional + (pe32plus ? 112 : 96);
  const uint32_t importRva = file.U32(directories + 8);

  auto offsetOf = [&](uint32_t rva) -> size_t {
    for (unsigned i = 0; i < sectionCount; ++i) {
      const size_t s = sections + i * 40;
      const uint32_t start = file.U32(s + 12);
      const uint32_t size = std::max(file.U32(s + 8), file.U32(s + 16));
      if (rva >= start && rva - start < size) return file.U32(s + 20) + (rva - start);
    }
    file.Bad = true;
    return file.Size();
  };

  const size_t thunkSize = pe32plus ? 8 : 4;
  for (size_t d = offsetOf(importRva);; d += 20) {
    const uint32_t lookup = file.U32(d);
    const uint32_t name = file.U32(d + 12);
    const uint32_t bound = file.U32(d + 16);
    if (file.Bad || (lookup == 0 && name == 0 && bound == 0)) break;
    const std::string dll = file.CString(offsetOf(name));
    for (size_t t = offsetOf(lookup ? lookup : bound);; t += thunkSize) {
      const uint32_t low = file.U32(t);
      const uint32_t high = pe32plus ? file.U32(t + 4) : 0;
      if (file.Bad || (low == 0 && high == 0)) break;
      const bool byOrdinal = pe32plus ? (high & 0x80000000u) != 0 : (low & 0x80000000u) != 0;
      if (byOrdinal)
        facts.Imports.insert(dll + "!#" + std::to_string(low & 0xFFFF));
      else
        facts.Imports.insert(dll + "!" + file.CString(offsetOf(low) + 2)); // past the hint
    }
  }
  if (file.Bad) facts.Error = "the import table runs outside the file";
  return facts;
}

// The first word of each line that is neither empty nor a # comment. A line
// whose function is not known to be in Windows 7 SP1 goes to "unchecked":
// its minimum must be one the program's floor covers, read from the
// function's reference page ("ref"), or the C runtime's ("CRT").
std::set<std::string> ReadList(const std::string& path, std::string& error, std::vector<std::string>& unchecked) {
  std::ifstream in(path);
  if (!in) error = "cannot open " + path;
  std::set<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, minimum, source;
    if (!(words >> first) || first[0] == '#') continue;
    names.insert(first);
    words >> minimum >> source;
    const bool covered = minimum == "2000" || minimum == "XP" || minimum == "Vista" || minimum == "7";
    const bool runtime = minimum == "CRT" && first.rfind("msvcrt.dll!", 0) == 0;
    if (!(covered && source == "ref") && !runtime) unchecked.push_back(line);
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += "  " + n + "\n";
  return text;
}

TEST(ShippedProgram, ImportsExactlyTheListedFunctions) {
  const TPeFacts exe = ReadPe(ORVANTA_EXE);
  ASSERT_EQ(exe.Error, "");
  ASSERT_EQ(exe.Magic, 0x10b) << "the shipped program is a 32-bit PE32 file";
  std::string error;
  std::vector<std::string> unchecked;
  const std::set<std::string> listed = ReadList(ORVANTA_IMPORTS_LIST, error, unchecked);
  ASSERT_EQ(error, "");
  EXPECT_TRUE(unchecked.empty()) << "resources/imports.txt: these lines do not name a minimum Windows of 7 or "
                                    "older read from the function's reference page (\"ref\"):\n"
                                 << Joined(unchecked);

  std::vector<std::string> unlisted, gone;
  for (const auto& name : exe.Imports)
    if (!listed.count(name)) unlisted.push_back(name);
  for (const auto& name : listed)
    if (!exe.Imports.count(name)) gone.push_back(name);
  EXPECT_TRUE(unlisted.empty()) << "Orvanta.exe imports these, which resources/imports.txt does not list "
                                   "(add each with the oldest Windows its reference page names, and \"ref\"):\n"
                                << Joined(unlisted);
  EXPECT_TRUE(gone.empty()) << "resources/imports.txt lists these, which Orvanta.exe no longer imports:\n"
                            << Joined(gone);
  EXPECT_GT(exe.Imports.size(), 100u); // the table was read, not found empty
}

// The ANSI forms that the MinGW runtime linked into the file imports. The
// program's own text never goes through them: they name no file or window
// of ours, and take no text or a fixed ASCII one.
struct TRuntimeAnsiImport {
  const char* Name;
  const char* Reason;
};
constexpr TRuntimeAnsiImport kRuntimeAnsiImports[] = {
    {"KERNEL32.dll!CreateEventA", "winpthreads: unnamed events (no name passed)"},
    {"KERNEL32.dll!CreateSemaphoreA", "winpthreads: unnamed semaphores (no name passed)"},
    {"KERNEL32.dll!OutputDebugStringA", "winpthreads: its debug trace"},
    {"KERNEL32.dll!GetStartupInfoA", "the C runtime's start (crt2.o), for the window's show state"},
    {"KERNEL32.dll!GetModuleHandleA", "libgcc's frame registration (crtbegin.o) looks for its DLL by an ASCII name"},
    {"KERNEL32.dll!LoadLibraryA", "libgcc's frame registration (crtbegin.o) loads its DLL by an ASCII name"},
};

// Win32 names the ANSI form of a text function by an "A" after the
// lower-case end of its name (CreateWindowExA, lstrcpynA); the C runtime's
// functions have no such forms.
bool IsAnsiForm(const std::string& import) {
  if (import.rfind("msvcrt.dll!", 0) == 0 || import.size() < 2 || import.back() != 'A') return false;
  const char before = import[import.size() - 2];
  return before >= 'a' && before <= 'z';
}

TEST(ShippedProgram, ImportsTheWideFormOfEveryTextFunction) {
  const TPeFacts exe = ReadPe(ORVANTA_EXE);
  ASSERT_EQ(exe.Error, "");
  std::set<std::string> allowed;
  for (const auto& a : kRuntimeAnsiImports) allowed.insert(a.Name);

  std::vector<std::string> ansi, stale;
  for (const auto& name : exe.Imports)
    if (IsAnsiForm(name) && !allowed.count(name)) ansi.push_back(name);
  for (const auto& name : allowed)
    if (!exe.Imports.count(name)) stale.push_back(name);
  EXPECT_TRUE(ansi.empty()) << "Orvanta.exe imports the ANSI form of these; the program calls the wide (W) "
                               "form of every function that takes or gives text:\n"
                            << Joined(ansi);
  EXPECT_TRUE(stale.empty()) << "kRuntimeAnsiImports names these, which Orvanta.exe no longer imports:\n"
                             << Joined(stale);
  // The test sees the wide forms it asks for: the table was read.
  EXPECT_TRUE(exe.Imports.count("USER32.dll!CreateWindowExW"));
  EXPECT_TRUE(IsAnsiForm("USER32.dll!CreateWindowExA"));
}

TEST(ShippedProgram, HeaderNamesWindows7AsTheLowestSystem) {
  const TPeFacts exe = ReadPe(ORVANTA_EXE);
  ASSERT_EQ(exe.Error, "");
  EXPECT_EQ(exe.SubsystemMajor, 6);
  EXPECT_EQ(exe.SubsystemMinor, 1);
  EXPECT_EQ(exe.OsMajor, 6);
  EXPECT_EQ(exe.OsMinor, 1);
}

} // namespace
