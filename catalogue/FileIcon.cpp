#include "FileIcon.h"

#include "IconSizes.h"
#include "Utf.h"

#include <shellapi.h>

namespace {

// Whether ExtractIconW would surely find no file, which is then answered
// without calling into shell32: the program need not load it at its start,
// where the game's path is often still the unset "<не задано>". ExtractIconW
// looks for a relative name along the search path too (SearchPathW:
// "notepad.exe" or "system32\notepad.exe" from any folder), so a missing
// file is known missing only when it is named from a drive or a root, or by
// a name that no file can bear (ERROR_INVALID_NAME: '<', '>', '*'...).
bool SurelyMissing(const std::wstring& file) {
  if (file.empty()) return true;
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  if (GetLastError() == ERROR_INVALID_NAME) return true;
  return file[0] == L'\\' || file[0] == L'/' || (file.size() >= 2 && file[1] == L':');
}

} // namespace

HICON ExtractFirstIcon(const std::string& path) {
  const std::wstring file = Wide(path);
  if (SurelyMissing(file)) return nullptr; // what ExtractIconW answers for it
  HICON icon = ExtractIconW(GetModuleHandleW(nullptr), file.c_str(), 0);
  // ExtractIconW answers 1 for a file that is not an executable, library or
  // icon file: that is no icon either.
  if (reinterpret_cast<UINT_PTR>(icon) <= 1) return nullptr;
  return icon;
}

namespace {

// RT_GROUP_ICON in the form the wide functions take.
const LPCWSTR kGroupIcon = MAKEINTRESOURCEW(14);

std::string ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC info = FindResourceW(module, name, type);
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(module, info)) : std::string();
}

BOOL CALLBACK TakeFirstName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR found) {
  *reinterpret_cast<std::string*>(found) = ResourceBytes(module, name, type);
  return FALSE; // the first group icon is the one
}

// Reads up to count bytes at the file's current position; fewer at its end
// or on an error.
std::string ReadSome(HANDLE file, DWORD count) {
  std::string bytes(count, '\0');
  DWORD done = 0;
  while (done < count) {
    DWORD got = 0;
    if (!ReadFile(file, &bytes[done], count - done, &got, nullptr) || got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

// The frame sizes an icon file's directory lists: its 6-byte header and the
// 16-byte entries the header counts, nothing more of the file (which may be
// of any length). Empty when the file is no icon file.
std::vector<int> IconDirectorySizes(const std::string& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string directory = ReadSome(file, 6);
  const std::size_t length = IconFileDirectoryLength(directory);
  if (length > directory.size()) directory += ReadSome(file, static_cast<DWORD>(length - directory.size()));
  CloseHandle(file);
  return IconFileSizes(directory);
}

// The frame sizes of the file's first icon: the icon file's directory, or
// the first RT_GROUP_ICON of an executable or library, which the system
// maps as data without reading the file through.
std::vector<int> FirstIconSizes(const std::string& path) {
  std::vector<int> sizes = IconDirectorySizes(path);
  if (!sizes.empty()) return sizes;
  HMODULE module = LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return {};
  std::string group;
  EnumResourceNamesW(module, kGroupIcon, TakeFirstName, reinterpret_cast<LONG_PTR>(&group));
  FreeLibrary(module);
  return IconGroupSizes(group);
}

} // namespace

HICON ExtractFirstIcon(const std::string& path, int size) {
  const int frame = NearestIconSize(FirstIconSizes(path), size);
  if (frame == 0) return ExtractFirstIcon(path);
  HICON icon = nullptr;
  UINT id = 0;
  const UINT got = PrivateExtractIconsW(Wide(path).c_str(), 0, frame, frame, &icon, &id, 1, LR_DEFAULTCOLOR);
  if (got == 0 || got == 0xFFFFFFFF || !icon) return ExtractFirstIcon(path);
  return icon;
}

HICON LoadOwnIcon(int id, int size) {
  HMODULE module = GetModuleHandleW(nullptr);
  const int frame = NearestIconSize(IconGroupSizes(ResourceBytes(module, MAKEINTRESOURCEW(id), kGroupIcon)), size);
  return static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, frame ? frame : size, frame ? frame : size, 0));
}
