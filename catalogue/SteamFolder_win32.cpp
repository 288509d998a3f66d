#include "SteamFolder.h"

#include "SteamLibraries.h"
#include "System.h"
#include "Utf.h"

namespace {

std::string SteamPath(HKEY root, const std::string& key) {
  wchar_t data[MAX_PATH * 2] = {};
  DWORD size = sizeof data - sizeof data[0];
  if (RegGetValueW(root, Wide(key).c_str(), L"SteamPath", RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return {};
  return Utf8(data);
}

// The file's text, or nothing when it is missing, unreadable or too large
// (the size is looked at before a byte is read).
std::string ReadSmallFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &info)) return {};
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
  // The library folders are UTF-8, as every path in the program is.
  const std::vector<std::string> candidates = SteamGameFolderCandidates(steam, ParseLibraryFolders(vdf));
  return FirstFolderWithGame(candidates, [](const std::string& file) { return FileExists(file); });
}
