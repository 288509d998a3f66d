#include "FileIcon.h"

#include "IconSizes.h"
#include "System.h"

#include <shellapi.h>

HICON ExtractFirstIcon(const std::string& path) {
  HICON icon = ExtractIconA(GetModuleHandleA(nullptr), path.c_str(), 0);
  // ExtractIconA answers 1 for a file that is not an executable, library or
  // icon file: that is no icon either.
  if (reinterpret_cast<UINT_PTR>(icon) <= 1) return nullptr;
  return icon;
}

namespace {

std::string ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC info = FindResourceA(module, name, type);
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(module, info)) : std::string();
}

BOOL CALLBACK TakeFirstName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR found) {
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
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return {};
  std::string group;
  EnumResourceNamesA(module, RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&group));
  FreeLibrary(module);
  return IconGroupSizes(group);
}

} // namespace

HICON ExtractFirstIcon(const std::string& path, int size) {
  const int frame = NearestIconSize(FirstIconSizes(path), size);
  if (frame == 0) return ExtractFirstIcon(path);
  HICON icon = nullptr;
  UINT id = 0;
  const UINT got = PrivateExtractIconsA(path.c_str(), 0, frame, frame, &icon, &id, 1, LR_DEFAULTCOLOR);
  if (got == 0 || got == 0xFFFFFFFF || !icon) return ExtractFirstIcon(path);
  return icon;
}

HICON LoadOwnIcon(int id, int size) {
  HMODULE module = GetModuleHandleA(nullptr);
  const int frame = NearestIconSize(IconGroupSizes(ResourceBytes(module, MAKEINTRESOURCEA(id), RT_GROUP_ICON)), size);
  return static_cast<HICON>(
      LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, frame ? frame : size, frame ? frame : size, 0));
}
