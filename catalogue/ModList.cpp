#include "ModList.h"

#include "Errors.h"
#include "IniFile.h"
#include "Strings.h"
#include "System.h"

const char* const kBaseEntry = "Half-Life";

namespace {
// ERROR_READ_FAULT: the code for a failed read that came without one.
constexpr int kUnknownReadError = 30;
} // namespace

void SaveModToFile(const std::string& listPath, const TModInfo& mod) {
  TIniFile ini(listPath);
  // Saving, reading and erasing all go through EntryName, so a descriptor name " Foo" and the
  // entry "Foo" lead to one section.
  const std::string section = EntryName(mod.Name);
  ini.WriteString(section, "modpath", mod.Folder);
  ini.WriteString(section, "modversion", mod.Version);
  ini.WriteString(section, "modicon", mod.IconFile);
  ini.UpdateFile();
}

std::vector<std::string> LoadModList(const std::string& listPath) {
  int readError = 0;
  return LoadModList(listPath, readError);
}

std::vector<std::string> LoadModList(const std::string& listPath, int& readError) {
  std::vector<std::string> entries{kBaseEntry};
  // Read here rather than by the INI layer, which keeps no error code; the
  // INI object then works on these bytes as if it had read them itself.
  std::string bytes;
  const TReadResult read = ReadWholeFile(listPath, bytes);
  readError = read.Status == TReadStatus::Failed ? (read.ErrorCode ? read.ErrorCode : kUnknownReadError) : 0;
  if (read.Status != TReadStatus::Read) return entries;
  for (std::string& name : TIniFile(listPath, std::move(bytes)).ReadSections()) entries.push_back(std::move(name));
  return entries;
}

TModEntry ReadModEntry(const std::string& listPath, const std::string& name, const std::string& gamePath) {
  const TIniFile ini(listPath);
  TModEntry entry;
  entry.IconFile = ini.ReadString(EntryName(name), "modicon", gamePath);
  entry.Folder = ini.ReadString(EntryName(name), "modpath", "");
  return entry;
}

void RemoveModFromFile(const std::string& listPath, const std::string& name) {
  TIniFile ini(listPath);
  ini.EraseSection(EntryName(name));
  ini.UpdateFile();
}

void ClearModFile(const std::string& listPath) {
  // Emptying needs no read, but a file that cannot be read holds entries
  // nobody has seen: it is left alone, though the system might let it be
  // truncated (another program may hold it sharing writing but not reading).
  std::string bytes;
  const TReadResult read = ReadWholeFile(listPath, bytes);
  if (read.Status == TReadStatus::Failed)
    throw EInOutError(read.ErrorCode ? read.ErrorCode : kUnknownReadError, listPath);
  if (const int error = CreateEmptyFile(listPath)) throw EInOutError(error, listPath);
}
