#include "FileIcon.h"

#include "IconSizes.h"
#include "System.h"
#include "Utf.h"

#include <shellapi.h>

HICON ExtractFirstIcon(const std::string& path) {
  HICON icon = ExtractIconW(GetModuleHandleW(nullptr), Wide(path).c_str(), 0);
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

// The frame sizes of the file's first icon: the icon file's directory, or
// the first RT_GROUP_ICON of an executable or library.
std::vector<int> FirstIconSizes(const std::string& path) {
  std::string bytes;
  if (ReadWholeFile(path, bytes).Status != TReadStatus::Read) return {};
  std::vector<int> sizes = IconFileSizes(bytes);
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
