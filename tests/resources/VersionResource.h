#pragma once
// The version resource of a program file, read as Explorer's properties
// read it: the fixed numbers, the translation and the Russian (0419),
// Unicode (04B0) string table, through the wide functions.
//
// A path or text in UTF-8 goes through base/Utf.h.

#include "Utf.h"

#include <windows.h>

#include <string>
#include <vector>

class TVersionResource {
public:
  explicit TVersionResource(const std::wstring& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) return;
    block_.resize(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block_.data())) block_.clear();
  }
  explicit TVersionResource(const std::string& path) : TVersionResource(Wide(path)) {}

  // The file has a version resource, and it was read.
  bool Read() const { return !block_.empty(); }

  // The value at sub-block, with its length in length (in characters for a
  // text); null when missing.
  void* Value(const std::wstring& subBlock, UINT& length) {
    void* value = nullptr;
    length = 0;
    if (block_.empty() || !VerQueryValueW(block_.data(), subBlock.c_str(), &value, &length)) return nullptr;
    return value;
  }

  // The fixed part; null when missing or of another size.
  const VS_FIXEDFILEINFO* Fixed() {
    UINT length = 0;
    void* fixed = Value(L"\\", length);
    return length == sizeof(VS_FIXEDFILEINFO) ? static_cast<const VS_FIXEDFILEINFO*>(fixed) : nullptr;
  }

  // The fixed file version as "major.minor.release.build"; empty when missing.
  std::string FileVersionNumbers() {
    const VS_FIXEDFILEINFO* fixed = Fixed();
    if (!fixed) return {};
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
           "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
  }

  // A value of the string table; false when the table has no such key.
  bool String(const std::wstring& key, std::wstring& text) {
    UINT length = 0;
    const auto* value = static_cast<const wchar_t*>(Value(L"\\StringFileInfo\\041904B0\\" + key, length));
    if (!value) return false;
    text = value; // up to its zero: the length may or may not count it
    return true;
  }
  bool String(const std::string& key, std::string& text) {
    std::wstring wide;
    if (!String(Wide(key), wide)) return false;
    text = Utf8(wide);
    return true;
  }

private:
  std::vector<char> block_;
};
