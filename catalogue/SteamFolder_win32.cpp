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

// libraryfolders.vdf is UTF-8, and the file functions here take the ANSI code
// page: each folder is converted. Text that is no UTF-8 is taken as it is; a
// folder the code page cannot name is left out, as no ANSI function could
// reach it.
std::vector<std::string> InAnsiCodePage(const std::vector<std::string>& folders) {
  std::vector<std::string> converted;
  for (const std::string& folder : folders) {
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, folder.data(),
                                          static_cast<int>(folder.size()), nullptr, 0);
    if (units <= 0) {
      converted.push_back(folder);
      continue;
    }
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), &wide[0], units);
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, nullptr, 0, nullptr,
                                          &lossy);
    std::string ansi(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, &ansi[0], bytes, nullptr, &lossy);
    if (!lossy) converted.push_back(ansi);
  }
  return converted;
}

} // namespace

std::string FindSteamGameFolder(HKEY root, const std::string& key) {
  std::string steam = SteamPath(root, key);
  for (char& c : steam)
    if (c == '/') c = '\\';
  while (!steam.empty() && steam.back() == '\\') steam.pop_back();
  if (steam.empty()) return {};
  const std::string vdf = ReadSmallFile(steam + "\\steamapps\\libraryfolders.vdf");
  const std::vector<std::string> candidates = SteamGameFolderCandidates(steam, InAnsiCodePage(ParseLibraryFolders(vdf)));
  return FirstFolderWithGame(candidates, [](const std::string& file) { return FileExists(file); });
}
