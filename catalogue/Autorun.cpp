#include "Autorun.h"

#include "Registry.h"

const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

void AddToAutorun(const std::string& valueName, const std::string& exePath) {
  TRegistry registry;
  // A key that cannot be opened shows as the value that cannot be set.
  registry.OpenKey(kRunKey);
  registry.WriteString(valueName, "\"" + exePath + "\"");
}

void RemoveFromAutorun(const std::string& valueName) {
  TRegistry registry;
  registry.OpenKey(kRunKey);
  if (registry.ValueExists(valueName)) registry.DeleteValue(valueName);
}
