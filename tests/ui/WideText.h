#pragma once
// What the tests read from windows and from the system, as UTF-8, the
// program's own text inside: through the wide functions, so that a text
// outside the ANSI code page (Cyrillic on an English Windows, Chinese on a
// Russian one) reads back as it is.

#include "Utf.h"

#include <windows.h>

#include <string>
#include <vector>

// A window's text (WM_GETTEXT for a window of this process).
inline std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
  return Utf8(text.data(), static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
}

// A window's class name (at most 256 characters, the system's limit).
inline std::string ClassName(HWND window) {
  wchar_t name[257] = {};
  return Utf8(name, static_cast<size_t>(GetClassNameW(window, name, 257)));
}

// This test program's full path, however long its folder.
inline std::string OwnExePath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return Utf8(path.data(), length);
    path.resize(path.size() * 2);
  }
}

// A file beside this test program (the fake game, the program's copy).
inline std::string BesideTests(const std::string& name) {
  const std::string self = OwnExePath();
  return self.substr(0, self.find_last_of('\\') + 1) + name;
}

// A value of a settings file as Windows' own reader gives it: it takes the
// file in the ANSI code page, or as UTF-16 after its mark.
inline std::string ProfileValue(const std::string& file, const char* section, const char* key) {
  wchar_t value[1024] = {};
  const DWORD length = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"", value, 1024,
                                                Wide(file).c_str());
  return Utf8(value, length);
}

inline bool CopyFileTo(const std::string& from, const std::string& to) {
  return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE) != FALSE;
}

inline bool DeleteFileAt(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != FALSE; }
