#include "FileIcon.h"

#include <shellapi.h>

HICON ExtractFirstIcon(const std::string& path) {
  HICON icon = ExtractIconA(GetModuleHandleA(nullptr), path.c_str(), 0);
  // ExtractIconA answers 1 for a file that is not an executable, library or
  // icon file: that is no icon either.
  if (reinterpret_cast<UINT_PTR>(icon) <= 1) return nullptr;
  return icon;
}
