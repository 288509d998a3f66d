#pragma once
// What the tests of the files' encodings share: the ANSI code page they run
// under (the system's on Windows, where Wine's follows the locale: 1251 for
// ru_RU, 1252 for en_US; Windows-1251 in the host build), and a UTF-16
// file's bytes.

#include <string>

#ifdef _WIN32
#include <windows.h>
inline unsigned AnsiCodePage() { return GetACP(); }
#else
inline unsigned AnsiCodePage() { return 1251; }
#endif

// The bytes of a file in UTF-16 with its byte-order mark: little-endian, as
// Notepad saves "Unicode", unless bigEndian.
inline std::string Utf16File(const std::u16string& text, bool bigEndian = false) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}
