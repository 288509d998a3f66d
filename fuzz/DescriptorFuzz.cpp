// The descriptor reader against a second reading written from the rule
// itself, step by step: line positions counted from 1, the key up to the
// first blank, the value from two past it to the next-to-last character.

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
    // P: position of the first space, counting from 1; 0 when none.
    size_t p = 0;
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == ' ') {
        p = i + 1;
        break;
      }
    const std::string key = p > 1 ? line.substr(0, p - 1) : std::string();
    // From position P + 2 up to and including the next-to-last character
    // (position length - 1); empty when that range is empty or runs past.
    std::string value;
    const size_t first = p + 2, last = line.size() >= 1 ? line.size() - 1 : 0;
    if (p > 0 && first <= last) value = line.substr(first - 1, last - first + 1);
    const std::string lower = AsciiLower(key);
    if (lower == "game") {
      name = value;
      nameSet = true;
    } else if (lower == "version") {
      version = value;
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
