#pragma once
// Where a Steam installation keeps the game: Steam's own folder and the
// library folders listed in its steamapps\libraryfolders.vdf. Portable: the
// registry and the file system are read by SteamFolder_win32.cpp.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A libraryfolders.vdf larger than this is not read: no real one comes near.
constexpr std::size_t kMaxLibraryFoldersSize = 1024 * 1024;

// The library folders that libraryfolders.vdf lists, in file order: the
// "path" of each numbered block under the root ("0" { "path" "D:\\Lib" }),
// and the older form of a numbered key with the folder as its value
// ("1" "D:\\Lib"). Text that is not well-formed KeyValues gives nothing.
std::vector<std::string> ParseLibraryFolders(const std::string& vdf);

// The folders where the game may be, in the order to try them: Steam's own
// folder first, then each library, each followed by steamapps\common\Half-Life.
// Forward slashes (as Steam writes its own path) become backslashes; a folder
// listed twice, in any letter case, is tried once.
std::vector<std::string> SteamGameFolderCandidates(const std::string& steamPath,
                                                   const std::vector<std::string>& libraries);

// The first candidate folder that holds hl.exe (hasFile is asked with the
// full path of the file), or empty when none does.
std::string FirstFolderWithGame(const std::vector<std::string>& candidates,
                                const std::function<bool(const std::string&)>& hasFile);
