/*
 * Opens the list file afresh through TIniFile in each function except ClearModFile, so no state is
 * kept between calls. Saving and removing change one section and finish with UpdateFile, while
 * ClearModFile goes past the INI layer and replaces the file outright.
 */
#include "ModList.h"

#include "Errors.h"
#include "IniFile.h"
#include "Strings.h"
#include "System.h"

const char* const kBaseEntry = "Half-Life";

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
  // The base entry goes in first, so the result has an element even with no sections.
  std::vector<std::string> entries{kBaseEntry};
  for (std::string& name : TIniFile(listPath).ReadSections()) entries.push_back(std::move(name));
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
  if (const int error = CreateEmptyFile(listPath)) throw EInOutError(error, listPath);
}
