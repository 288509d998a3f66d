// The INI layer on any file bytes. The input is the file, then a list of
// operations. After a write of a well-formed section, key and value:
// the value reads back exactly, every section listed before is still listed
// in the same order (the new one, if any, at the end), the lines not written
// keep their bytes, and the bytes the save would write read back the same,
// in the encoding the file was read in, or in UTF-16LE where that encoding
// cannot hold the text. Any bytes decode and encode back to themselves.

#include "IniFile.h"
#include "Strings.h"
#include "TextCoding.h"
#include "Utf.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

void CheckAt(bool condition, int line) {
  if (condition) return;
  fprintf(stderr, "IniFuzz: the check of line %d failed\n", line);
  abort();
}
#define Check(condition) CheckAt(condition, __LINE__)

// Text that Windows writes and reads back unchanged in that place.
std::string WellFormed(FuzzedDataProvider& in, size_t maxLength, const char* forbidden, bool mayBeEmpty) {
  // What a window's text gives: UTF-8, lone surrogates in their three-byte form.
  std::string s = Utf16ToUtf8(Utf8ToUtf16(in.ConsumeRandomLengthString(maxLength)));
  std::string clean;
  for (const char c : s)
    if (c != '\r' && c != '\n' && c != '\0' && std::string(forbidden).find(c) == std::string::npos) clean += c;
  while (!clean.empty() && IsBlank(clean.front())) clean.erase(clean.begin());
  while (!clean.empty() && IsBlank(clean.back())) clean.pop_back();
  if (clean.empty() && !mayBeEmpty) clean = "k";
  return clean;
}

bool HasLineEnd(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The part of `before` that differs from `after` holds no line end: only one
// line changed, and every other line kept its bytes.
bool OneLineChanged(const std::string& before, const std::string& after) {
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  return !HasLineEnd(before.substr(prefix, before.size() - prefix - suffix));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string bytes = in.ConsumeRandomLengthString(4096);
  for (const bool bigEndianToo : {false, true}) {
    std::string again;
    Check(EncodeText(DecodeText(bytes, bigEndianToo), again) && again == bytes);
  }
  TIniFile ini("fuzz.ini", bytes);

  // Whatever the bytes, reading works and the sections come in file order.
  std::vector<std::string> sections = ini.ReadSections();
  for (const std::string& name : sections) {
    (void)ini.ReadString(name, "k", "d");
    (void)ini.ReadInteger(name, "page", 2);
  }

  for (int step = 0; step < 4 && in.remaining_bytes() > 0; ++step) {
    const std::string before = ini.Text();
    if (in.ConsumeBool()) {
      // A section name: no ']' (it would end the name); a key: no '=', not
      // starting with ';' or '['; a value: no matching quotes at its edges.
      const std::string section = WellFormed(in, 24, "]", true);
      std::string key = WellFormed(in, 16, "=", false);
      if (key[0] == ';' || key[0] == '[') key.insert(key.begin(), 'k');
      std::string value = WellFormed(in, 64, "", true);
      if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) value += 'x';
      bool known = false;
      for (const std::string& name : sections) known = known || SameText(name, section);

      ini.WriteString(section, key, value);
      Check(ini.ReadString(section, key, "default") == value);
      const std::vector<std::string> after = ini.ReadSections();
      std::vector<std::string> expected = sections;
      if (!known) expected.push_back(section);
      Check(after == expected);
      Check(OneLineChanged(before, ini.Text()));
      sections = after;
    } else {
      const std::string section = in.ConsumeRandomLengthString(24);
      ini.EraseSection(section);
      const std::vector<std::string> after = ini.ReadSections();
      // The first section of that name goes, no other; the rest keep their order.
      std::vector<std::string> expected = sections;
      const std::string asked = TrimSpaces(section);
      for (size_t i = 0; i < expected.size(); ++i)
        if (SameText(expected[i], asked)) {
          expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      Check(after == expected);
      sections = after;
    }
  }

  // What a save would write reads back as the same text: in the encoding
  // read, or in UTF-16LE where that cannot hold it. A text that would begin
  // with a byte-order mark's bytes gets a blank line first.
  const TIniFile reread("fuzz.ini", ini.FileBytes());
  TDecodedText asRead{ini.Text(), ini.Encoding(), {}};
  std::string unused;
  if (EncodeText(asRead, unused)) {
    // UTF-8 that came to hold only ASCII reads as the ANSI text it is too.
    const bool asciiNow = ini.Encoding() == TTextEncoding::Utf8 && !HasNonAscii(ini.Text());
    Check(reread.Text() == ini.Text());
    Check(reread.Encoding() == (asciiNow ? TTextEncoding::Ansi : ini.Encoding()));
  } else {
    const bool blankLineFirst = reread.Encoding() == ini.Encoding() && reread.Text() == "\r\n" + ini.Text();
    Check(blankLineFirst || (reread.Encoding() == TTextEncoding::Utf16LE && reread.Text() == ini.Text()));
  }
  return 0;
}
