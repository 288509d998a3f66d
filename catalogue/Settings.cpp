/*
 * Carries TSettings to and from one section of the settings file, with a new TIniFile for each
 * load or save. Loading and saving must use the same key names and value types, or a saved setting
 * would come back as its default.
 */
#include "Settings.h"

#include "IniFile.h"

const char* const kUnsetGamePath = "<не задано>";

namespace {
const char* const kSection = "Settings";
}

TSettings LoadSettings(const std::string& iniPath) {
  bool readFailed = false;
  return LoadSettings(iniPath, readFailed);
}

TSettings LoadSettings(const std::string& iniPath, bool& readFailed) {
  const TIniFile ini(iniPath);
  // Defaults are still returned after a failed read, so only this flag tells them from stored
  // values.
  readFailed = ini.ReadFailed();
  TSettings settings;
  settings.HLPath = ini.ReadString(kSection, "HLPath", kUnsetGamePath);
  settings.Hide = ini.ReadBool(kSection, "Hide", false);
  settings.Autorun = ini.ReadBool(kSection, "Autorun", false);
  settings.Page = ini.ReadInteger(kSection, "page", 2);
  return settings;
}

void SaveSettings(const std::string& iniPath, const TSettings& settings) {
  TIniFile ini(iniPath);
  ini.WriteString(kSection, "HLPath", settings.HLPath);
  ini.WriteBool(kSection, "Hide", settings.Hide);
  ini.WriteBool(kSection, "Autorun", settings.Autorun);
  ini.WriteInteger(kSection, "page", settings.Page);
  ini.UpdateFile();
}
