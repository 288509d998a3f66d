#pragma once
// The list file, mods.cfg in the program folder: one section per catalogued
// modification, named by its display name, with the keys modpath, modversion
// and modicon.

#include "ModInfo.h"

#include <string>
#include <vector>

extern const char* const kBaseEntry; // "Half-Life", never stored in the file

// Adds or updates the modification's section, named by EntryName of its
// name (the INI layer drops the spaces at the edges in any case; the tabs
// must go too, or the section could not be found again). A refused write
// raises EIniFileError and leaves the file as it was.
void SaveModToFile(const std::string& listPath, const TModInfo& mod);

// The entry list: the base entry, then every section name in file order.
std::vector<std::string> LoadModList(const std::string& listPath);
// The same; readError receives the system's error code when the list file
// exists but cannot be read (held by another program, too large), and the
// list is then the base entry alone; 0 otherwise, a missing file included.
std::vector<std::string> LoadModList(const std::string& listPath, int& readError);

struct TModEntry {
  std::string IconFile; // "modicon", default the game path
  std::string Folder;   // "modpath", default empty
};
TModEntry ReadModEntry(const std::string& listPath, const std::string& name,
                       const std::string& gamePath);

// Erases the section of that name (letter case aside). A refused write, or a
// list file that exists but cannot be read, raises EIniFileError and changes
// nothing.
void RemoveModFromFile(const std::string& listPath, const std::string& name);

// Leaves the list file empty (0 bytes), creating it if missing. Raises
// EInOutError when it cannot, or when the file exists but cannot be read,
// leaving the file as it was.
void ClearModFile(const std::string& listPath);
