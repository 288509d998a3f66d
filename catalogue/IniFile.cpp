#include "IniFile.h"

#include "Errors.h"
#include "Strings.h"
#include "System.h"

#include <cstdint>

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The blanks that Windows trims from names and values in the file.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

void TrimBlanks(const std::string& s, size_t& begin, size_t& end) {
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
}

bool SameRange(const std::string& s, size_t begin, size_t end, const std::string& name) {
  if (end - begin == name.size() && s.compare(begin, end - begin, name) == 0) return true;
  return SameText(s.substr(begin, end - begin), name);
}

// Arguments lose their leading and trailing spaces, and spaces only: a name
// given with a tab never matches.
std::string TrimArgument(const std::string& s) { return TrimSpaces(s); }

std::string TrimTrailingSpaces(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A value as a read gives it: without the blanks at its edges and one pair
// of matching outer quotes; blanks inside the quotes stay.
std::string ValueText(const std::string& s, size_t begin, size_t end) {
  TrimBlanks(s, begin, end);
  if (end - begin >= 2 && (s[begin] == '"' || s[begin] == '\'') && s[end - 1] == s[begin]) {
    ++begin;
    --end;
  }
  return s.substr(begin, end - begin);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

bool TryParseInteger(const std::string& text, int& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return false;

  std::uint64_t magnitude = 0;
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    if (magnitude > limit) return false;
  }
  // Hexadecimal text covers all 32 bits: $FFFFFFFF is -1.
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<int>(static_cast<std::int32_t>(bits));
  return true;
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  std::string bytes;
  const TReadResult result = ReadWholeFile(fileName_, bytes);
  missing_ = result.Status == TReadStatus::Missing;
  readFailed_ = result.Status == TReadStatus::Failed;
  Decode(bytes);
  Parse();
}

TIniFile::TIniFile(std::string fileName, std::string bytes) : fileName_(std::move(fileName)) {
  Decode(bytes);
  Parse();
}

void TIniFile::Decode(const std::string& bytes) {
  coding_ = DecodeText(bytes, false);
  text_ = std::move(coding_.Text);
  coding_.Text.clear();
}

void TIniFile::Parse() {
  lines_.clear();
  const std::string& s = text_;
  size_t pos = 0;
  while (pos < s.size()) {
    TLine line{TLine::kBlank, pos, pos, pos, pos, pos, kNone};
    size_t end = pos;
    while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
    line.End = end;
    line.Next = end;
    if (line.Next < s.size()) line.Next += (s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n') ? 2 : 1;

    size_t first = pos;
    while (first < end && IsBlank(s[first])) ++first;
    if (first == end) {
      line.Kind = TLine::kBlank;
    } else if (s[first] == '[') {
      line.Kind = TLine::kHeader;
      size_t nameEnd = first + 1;
      while (nameEnd < end && s[nameEnd] != ']') ++nameEnd; // the first ']' ends the name
      line.NameBegin = first + 1;
      line.NameEnd = nameEnd;
      TrimBlanks(s, line.NameBegin, line.NameEnd);
    } else if (s[first] == ';') {
      line.Kind = TLine::kComment;
    } else {
      size_t eq = first;
      while (eq < end && s[eq] != '=') ++eq;
      if (eq == end) {
        line.Kind = TLine::kOther;
      } else {
        line.Kind = TLine::kKey;
        line.NameBegin = first;
        line.NameEnd = eq;
        TrimBlanks(s, line.NameBegin, line.NameEnd);
        line.ValueBegin = eq + 1;
      }
    }
    lines_.push_back(line);
    pos = line.Next;
  }
}

const TIniFile::TLine* TIniFile::FindSection(const std::string& section) const {
  const std::string name = TrimArgument(section);
  for (const TLine& line : lines_)
    if (line.Kind == TLine::kHeader && SameRange(text_, line.NameBegin, line.NameEnd, name)) return &line;
  return nullptr;
}

const TIniFile::TLine* TIniFile::FindKey(const TLine* header, const std::string& key) const {
  const std::string name = TrimArgument(key);
  for (const TLine* line = header + 1; line != lines_.data() + lines_.size(); ++line) {
    if (line->Kind == TLine::kHeader) break;
    if (line->Kind == TLine::kKey && SameRange(text_, line->NameBegin, line->NameEnd, name)) return line;
  }
  return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  const TLine* header = FindSection(section);
  const TLine* line = header ? FindKey(header, key) : nullptr;
  if (!line) return TrimTrailingSpaces(defaultValue);

  return ValueText(text_, line->ValueBegin, line->End);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
  int value = 0;
  return TryParseInteger(ReadString(section, key, ""), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const TLine& line : lines_)
    if (line.Kind == TLine::kHeader) names.push_back(text_.substr(line.NameBegin, line.NameEnd - line.NameBegin));
  return names;
}

void TIniFile::Splice(size_t begin, size_t end, const std::string& replacement, bool parse) {
  text_.replace(begin, end - begin, replacement);
  if (parse) Parse();
  modified_ = true;
}

std::string TIniFile::Encode(TTextEncoding& used) const {
  TDecodedText text = coding_;
  text.Text = text_;
  std::string bytes;
  used = text.Encoding;
  if (EncodeText(text, bytes)) return bytes;
  if (text.Encoding == TTextEncoding::Ansi || text.Encoding == TTextEncoding::Utf8) {
    // A text that came to begin with a byte-order mark's bytes ("яю" in
    // Windows-1251 is FF FE), when an erase took the lines before them,
    // would read back as another encoding and lose every entry: a blank
    // line first keeps its meaning.
    text.Text = "\r\n" + text_;
    if (EncodeText(text, bytes)) return bytes;
  }
  // A character the code page lacks: the whole file goes to UTF-16LE.
  used = TTextEncoding::Utf16LE;
  text.Encoding = used;
  text.Text = text_;
  EncodeText(text, bytes);
  return bytes;
}

std::string TIniFile::FileBytes() const {
  TTextEncoding used;
  return Encode(used);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string sectionName = TrimArgument(section);
  const std::string keyName = TrimArgument(key);
  const TLine* header = FindSection(sectionName);

  if (!header) {
    // A new section goes at the end, after a line end if the file lacks one.
    const bool needBreak = !text_.empty() && text_.back() != '\r' && text_.back() != '\n';
    Splice(text_.size(), text_.size(),
           (needBreak ? "\r\n[" : "[") + sectionName + "]\r\n" + keyName + "=" + value + "\r\n");
    return;
  }

  if (const TLine* line = FindKey(header, keyName)) {
    // A key that reads the same is not rewritten: a save of what is there
    // already leaves the file's bytes as they are.
    if (ValueText(text_, line->ValueBegin, line->End) == ValueText(value, 0, value.size())) return;
    // Only the value changes; the key keeps its place and spelling.
    const bool lastWithoutBreak = line->Next == line->End;
    Splice(line->ValueBegin, line->End, value + (lastWithoutBreak ? "\r\n" : ""));
    return;
  }

  // A new key goes right after the section's last key line (or its header),
  // so comments and other lines below that key stay below it.
  const TLine* after = header;
  for (const TLine* line = header + 1; line != lines_.data() + lines_.size(); ++line) {
    if (line->Kind == TLine::kHeader) break;
    if (line->Kind == TLine::kKey) after = line;
  }
  const std::string newLine = keyName + "=" + value + "\r\n";
  if (after->Next == after->End)
    Splice(after->End, after->End, "\r\n" + newLine);
  else
    Splice(after->Next, after->Next, newLine);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(const std::string& section) {
  if (readFailed_) {
    // A file that exists but could not be read is refused like a write.
    modified_ = true;
    return;
  }
  const TLine* header = FindSection(section);
  if (!header) {
    // Windows leaves an empty file behind when asked to erase from a missing one.
    if (missing_) modified_ = true;
    return;
  }
  // The header and the key lines go, from the last to the first, so that the
  // positions of the earlier ones hold.
  std::vector<std::pair<size_t, size_t>> erased{{header->Begin, header->Next}};
  const TLine* const end = lines_.data() + lines_.size();
  for (const TLine* line = header + 1; line != end && line->Kind != TLine::kHeader; ++line)
    if (line->Kind == TLine::kKey) erased.emplace_back(line->Begin, line->Next);
  for (auto range = erased.rbegin(); range != erased.rend(); ++range) Splice(range->first, range->second, "", false);
  Parse();
}

void TIniFile::UpdateFile() {
  if (!modified_) return;
  // A file that exists but could not be read is never overwritten.
  if (readFailed_) throw EIniFileError(fileName_);
  std::string kept;
  TTextEncoding used;
  if (ReplaceFileContents(fileName_, Encode(used), &kept) != 0) throw EIniFileError(fileName_, kept);
  coding_.Encoding = used;
  modified_ = false;
  missing_ = false;
}
