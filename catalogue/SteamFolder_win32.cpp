#include "SteamFolder.h"

#include "SteamLibraries.h"
#include "System.h"

namespace {

std::string SteamPath(HKEY root, const std::string& key) {
  char data[MAX_PATH * 2] = {};
  DWORD size = sizeof data - 1;
  if (RegGetValueA(root, key.c_str(), "SteamPath", RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return {};
  return data;
}

// The file's text, or nothing when it is missing, unreadable or too large
// (the size is looked at before a byte is read).
std::string ReadSmallFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info)) return {};
  if (info.nFileSizeHigh != 0 || info.nFileSizeLow > kMaxLibraryFoldersSize) return {};
  std::string text;
  if (ReadWholeFile(path, text).Status != TReadStatus::Read) return {};
  return text;
}

} // namespace

std::string FindSteamGameFolder(HKEY root, const std::string& key) {
  std::string steam = SteamPath(root, key);
  for (char& c : steam)
    if (c == '/') c = '\\';
  while (!steam.empty() && steam.back() == '\\') steam.pop_back();
  if (steam.empty()) return {};
  const std::string vdf = ReadSmallFile(steam + "\\steamapps\\libraryfolders.vdf");
  const std::vector<std::string> candidates = SteamGameFolderCandidates(steam, ParseLibraryFolders(vdf));
  return FirstFolderWithGame(candidates, [](const std::string& file) { return FileExists(file); });
}
