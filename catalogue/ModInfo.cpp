#include "ModInfo.h"

#include "Errors.h"
#include "System.h"
#include "TextCoding.h"

namespace {

// One descriptor line: the key runs to the first blank; the value is what
// follows that blank without its first and last characters (the quotes of a
// well-formed line). Nothing else is trimmed or checked.
void ReadDescriptorLine(const std::string& line, TModInfo& mod) {
  const size_t blank = line.find(' ');
  if (blank == std::string::npos || blank == 0) return;
  const std::string key = LowerCase(line.substr(0, blank));
  const size_t valueBegin = blank + 2;
  const size_t valueEnd = line.size() - 1;
  const std::string value = valueBegin < valueEnd ? line.substr(valueBegin, valueEnd - valueBegin) : std::string();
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
