// The descriptor reader against a second reading written from the rule
// itself in another way: each line cut into words, as the game's tokenizer
// cuts it (a word runs to a blank or a tab; the second word, when it begins
// with a double quote, runs to the next one or to the line's end; a word
// that begins with // ends the line), the first word the key and the second
// the value.

#include "ModInfo.h"
#include "TextCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The lines as the rule gives them: a line ends at LF or at CR LF; a CR
// without an LF after it is dropped and the line goes on; the last line
// without a line end counts too.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue; // CR of CR LF
    if (text[i] == '\r') continue;                                               // a lone CR: dropped
    if (text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      continue;
    }
    line += text[i];
  }
  lines.push_back(line);
  return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The descriptor's bytes in any encoding; the rule reads the decoded text,
  // and the decoding gives every byte back.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const TDecodedText decoded = DecodeText(bytes, true);
  std::string again;
  if (!EncodeText(decoded, again) || again != bytes) abort();
  const std::string& text = decoded.Text;

  std::string name, version;
  bool nameSet = false, versionSet = false;
  for (const std::string& line : Lines(text)) {
    std::vector<std::string> words;
    size_t i = 0;
    while (words.size() < 2) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i >= line.size() || line.substr(i, 2) == "//") break;
      std::string word;
      if (!words.empty() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) word += line[i];
        ++i; // past the closing quote, if any
      } else {
        for (; i < line.size() && line[i] != ' ' && line[i] != '\t'; ++i) word += line[i];
      }
      words.push_back(word);
    }
    if (words.size() < 2) continue;
    const std::string lower = AsciiLower(words[0]);
    if (lower == "game") {
      name = words[1];
      nameSet = true;
    } else if (lower == "version") {
      version = words[1];
      versionSet = true;
    }
  }

  TModInfo mod;
  ReadDescriptorText(text, mod);
  if (mod.Name != name || mod.Version != version) abort();
  if (!nameSet && !mod.Name.empty()) abort();
  if (!versionSet && !mod.Version.empty()) abort();
  return 0;
}
