// The settings and list-file operations on any file bytes, through the file
// system: whatever the file held, a save reads back as saved, the sections
// the user had keep their order, an added entry is found, read back and
// removed, and nothing is left beside the file.

#include "ModList.h"
#include "Settings.h"
#include "Strings.h"
#include "System.h"
#include "Utf.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

const std::string& Folder() {
  static const std::string folder = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string templ = std::string(base) + "/orvanta-fuzz-XXXXXX";
    if (!mkdtemp(&templ[0])) abort();
    return templ + "/";
  }();
  return folder;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

size_t FilesInFolder() {
  size_t n = 0;
  DIR* dir = opendir(Folder().c_str());
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++n;
  closedir(dir);
  return n;
}

// Text without line ends or NULs, as the program's fields hold it: UTF-8,
// lone surrogates in their three-byte form.
std::string Field(FuzzedDataProvider& in, size_t maxLength) {
  std::string s = Utf16ToUtf8(Utf8ToUtf16(in.ConsumeRandomLengthString(maxLength)));
  std::string clean;
  for (const char c : s)
    if (c != '\r' && c != '\n' && c != '\0') clean += c;
  return clean;
}

size_t CountOf(const std::vector<std::string>& list, const std::string& name) {
  size_t n = 0;
  for (const std::string& entry : list) n += SameText(entry, name) ? 1 : 0;
  return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool settingsFile = in.ConsumeBool();
  const std::string bytes = in.ConsumeRandomLengthString(4096);
  const std::string path = Folder() + (settingsFile ? "config.ini" : "mods.cfg");
  WriteBytes(path, bytes);

  if (settingsFile) {
    (void)LoadSettings(path);
    TSettings saved;
    saved.HLPath = Field(in, 300);
    // Windows trims the value it reads: such a path cannot come back as it was.
    while (!saved.HLPath.empty() && (saved.HLPath.back() == ' ' || saved.HLPath.back() == '\t' ||
                                     saved.HLPath.back() == '\v'))
      saved.HLPath.pop_back();
    while (!saved.HLPath.empty() && (saved.HLPath[0] == ' ' || saved.HLPath[0] == '\t' || saved.HLPath[0] == '\v'))
      saved.HLPath.erase(saved.HLPath.begin());
    if (saved.HLPath.size() >= 2 && (saved.HLPath[0] == '"' || saved.HLPath[0] == '\'') &&
        saved.HLPath.back() == saved.HLPath[0])
      saved.HLPath += 'x';
    saved.Hide = in.ConsumeBool();
    saved.Autorun = in.ConsumeBool();
    saved.Page = in.ConsumeIntegral<int>();
    SaveSettings(path, saved);
    const TSettings loaded = LoadSettings(path);
    Check(loaded.HLPath == saved.HLPath && loaded.Hide == saved.Hide && loaded.Autorun == saved.Autorun &&
          loaded.Page == saved.Page);
  } else {
    const std::vector<std::string> before = LoadModList(path);
    TModInfo mod;
    mod.Name = Field(in, 40);
    mod.Version = Field(in, 16);
    mod.Folder = EntryName(Field(in, 16));
    if (mod.Folder.size() >= 2 && (mod.Folder[0] == '"' || mod.Folder[0] == '\'') && mod.Folder.back() == mod.Folder[0])
      mod.Folder += 'x'; // read back without its quotes, as Windows reads it
    mod.IconFile = "C:\\Game\\hl.exe";
    const std::string entry = EntryName(mod.Name);
    // The names the scan and the add page store.
    const bool storable = !entry.empty() && entry.find(']') == std::string::npos;
    SaveModToFile(path, mod);
    const std::vector<std::string> after = LoadModList(path);
    if (storable) {
      // The sections the user had stay, in order; a new one comes last.
      std::vector<std::string> expected = before;
      if (CountOf(before, entry) == 0 || (SameText(entry, "Half-Life") && CountOf(before, entry) == 1))
        expected.push_back(entry);
      Check(after == expected);
      Check(ReadModEntry(path, mod.Name, "g").Folder == mod.Folder);
      RemoveModFromFile(path, entry);
      const std::vector<std::string> removed = LoadModList(path);
      Check(CountOf(removed, entry) + 1 == CountOf(after, entry));
    }
  }
  Check(FilesInFolder() == 1);
  std::remove(path.c_str());
  return 0;
}
