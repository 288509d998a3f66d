/*
 * Works on single bytes and keeps no state; each function returns a new value and leaves the
 * caller's string alone. Only SameText depends on the ANSI code page, through AnsiUpperChar.
 */
#include "Strings.h"

#include "System.h"

std::string TrimSpaces(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string EntryName(const std::string& name) {
  const char* const blanks = " \t\v";
  const auto first = name.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return name.substr(first, name.find_last_not_of(blanks) - first + 1);
}

bool SameText(const std::string& a, const std::string& b) {
  // Equal lengths let one index serve both strings.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
  return true;
}

std::string LowerCase(std::string s) {
  // Bytes outside A to Z stay as they are, accented and Cyrillic letters included.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return s;
}

std::string ExtractFilePath(const std::string& path) {
  // For C:\Games\hl.exe pos is 8, giving "C:\Games\"; a forward slash does not separate.
  const auto pos = path.find_last_of("\\:");
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string ExtractFileName(const std::string& path) {
  const auto pos = path.find_last_of("\\:");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}
