#include "ModInfo.h"

#include "Errors.h"
#include "System.h"
#include "TextCoding.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool CommentAt(const std::string& line, size_t pos) { return line.compare(pos, 2, "//") == 0; }

// One descriptor line, read as the game reads it: blanks and tabs before the
// key are skipped; the key runs to the first blank or tab, and the blanks and
// tabs after it are skipped; a value in double quotes runs to the next double
// quote (or to the line's end without one), an unquoted value to the next
// blank or tab. "//" where the key or the value would begin starts a comment
// to the line's end. A line without a value changes nothing. A well-formed
// line, key "value", gives the value between its quotes.
void ReadDescriptorLine(const std::string& line, TModInfo& mod) {
  size_t pos = 0;
  while (pos < line.size() && IsBlankOrTab(line[pos])) ++pos;
  if (pos == line.size() || CommentAt(line, pos)) return;
  const size_t keyBegin = pos;
  while (pos < line.size() && !IsBlankOrTab(line[pos])) ++pos;
  const std::string key = LowerCase(line.substr(keyBegin, pos - keyBegin));
  while (pos < line.size() && IsBlankOrTab(line[pos])) ++pos;
  if (pos == line.size() || CommentAt(line, pos)) return;
  std::string value;
  if (line[pos] == '"') {
    const size_t close = line.find('"', pos + 1);
    value = line.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
  } else {
    const size_t begin = pos;
    while (pos < line.size() && !IsBlankOrTab(line[pos])) ++pos;
    value = line.substr(begin, pos - begin);
  }
  if (key == "game")
    mod.Name = value;
  else if (key == "version")
    mod.Version = value;
}

} // namespace

void ReadDescriptorText(const std::string& text, TModInfo& mod) {
  // Lines end at LF or CR LF; a CR that no LF follows is dropped and the line
  // goes on. Together: drop every CR and split at LF.
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      ReadDescriptorLine(line, mod);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  ReadDescriptorLine(line, mod);
}

TModInfo LoadModInfo(const std::string& folderPath, const std::string& gamePath) {
  const std::string descriptor = folderPath + "\\liblist.gam";
  std::string bytes;
  const TReadResult result = ReadWholeFile(descriptor, bytes);
  if (result.Status != TReadStatus::Read) throw EInOutError(result.ErrorCode, descriptor);

  TModInfo mod;
  // A descriptor saved as UTF-16 (either byte order) or UTF-8 is read as
  // such: its mark would otherwise stick to the first key.
  ReadDescriptorText(DecodeText(bytes, true).Text, mod);

  const std::string icon = folderPath + "\\game.ico";
  mod.IconFile = FileExists(icon) ? icon : gamePath;
  mod.Folder = ExtractFileName(folderPath);
  return mod;
}
