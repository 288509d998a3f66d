/*
 * Trims, compares and splits text byte by byte; SameText alone passes non-ASCII text on, to
 * SameTextFolded.
 */
#include "Strings.h"

#include "System.h"

std::string TrimSpaces(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // For "  ab " first is 2 and the last non-space is at 3, so 3 - 2 + 1 = 2 bytes are kept.
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string EntryName(const std::string& name) {
  const char* const blanks = " \t\v";
  const auto first = name.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return name.substr(first, name.find_last_not_of(blanks) - first + 1);
}

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

} // namespace

bool SameText(const std::string& a, const std::string& b) {
  // ASCII against ASCII folds as the system folds it, without asking it.
  bool ascii = true;
  for (const std::string* s : {&a, &b})
    for (const char c : *s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Must precede the size test: in UTF-8, letters that differ only in case can take different
  // numbers of bytes.
  if (!ascii) return SameTextFolded(a, b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

std::string LowerCase(std::string s) {
  // Bytes above 127 are left alone, so multi-byte UTF-8 characters stay intact.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return s;
}

std::string ExtractFilePath(const std::string& path) {
  // A forward slash does not split: "C:game.exe" gives "C:", but "a/b" gives an empty path.
  const auto pos = path.find_last_of("\\:");
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string ExtractFileName(const std::string& path) {
  const auto pos = path.find_last_of("\\:");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}
