#pragma once
// The settings file, config.ini in the program folder.

#include <string>

extern const char* const kUnsetGamePath; // "<не задано>"

struct TSettings {
  std::string HLPath = kUnsetGamePath;
  bool Hide = false;
  bool Autorun = false;
  int Page = 2;
};

// Reads section "Settings"; a missing file, section or key gives the defaults
// above, and reading never creates the file. readFailed is set when the file
// exists but could not be read: the defaults then stand for nothing.
TSettings LoadSettings(const std::string& iniPath);
TSettings LoadSettings(const std::string& iniPath, bool& readFailed);

// Writes the four keys in place or adds them; other lines stay. A refused
// write raises EIniFileError and leaves the file as it was.
void SaveSettings(const std::string& iniPath, const TSettings& settings);
