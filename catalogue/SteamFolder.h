#pragma once
// The folder of a Steam installation of the game, for the open-file dialog to
// start in: Steam's folder from the registry (value SteamPath), then
// steamapps\common\Half-Life under it or under one of its library folders,
// the first that holds hl.exe.

#include <windows.h>

#include <string>

constexpr const char* kSteamKey = "Software\\Valve\\Steam";

// Empty when Steam is not installed or no candidate holds the game. A
// libraryfolders.vdf that cannot be read, is too large or is damaged adds
// no library; Steam's own folder is still tried.
std::string FindSteamGameFolder(HKEY root = HKEY_CURRENT_USER, const std::string& key = kSteamKey);
