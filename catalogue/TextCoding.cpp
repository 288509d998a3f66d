#include "TextCoding.h"

#include "System.h"
#include "Utf.h"

namespace {

bool StartsWith(const std::string& bytes, const char* mark) {
  return bytes.compare(0, std::char_traits<char>::length(mark), mark) == 0;
}

std::string Utf16Bytes(const std::string& utf8, bool bigEndian) {
  const std::u16string units = Utf8ToUtf16(utf8);
  std::string bytes;
  bytes.reserve(2 * units.size());
  for (const char16_t unit : units) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}

} // namespace

TDecodedText DecodeText(const std::string& bytes, bool bigEndianToo) {
  TDecodedText text;
  const bool littleEndian = StartsWith(bytes, "\xFF\xFE");
  const bool bigEndian = bigEndianToo && StartsWith(bytes, "\xFE\xFF");
  if (littleEndian || bigEndian) {
    text.Encoding = littleEndian ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
    const size_t units = (bytes.size() - 2) / 2;
    std::u16string wide(units, u'\0');
    for (size_t i = 0; i < units; ++i) {
      const auto first = static_cast<unsigned char>(bytes[2 + 2 * i]);
      const auto second = static_cast<unsigned char>(bytes[3 + 2 * i]);
      wide[i] = static_cast<char16_t>(littleEndian ? first | second << 8 : second | first << 8);
    }
    text.OddByte = bytes.substr(2 + 2 * units);
    text.Text = Utf16ToUtf8(wide);
  } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    text.Encoding = TTextEncoding::Utf8WithMark;
    text.Text = bytes.substr(3);
  } else if (!HasNonAscii(bytes)) {
    // Bytes below 0x80 are ASCII in every ANSI code page, single- or
    // double-byte (a lead byte is 0x81 or above), and ASCII is its own UTF-8:
    // the code page's conversion would give the same text, at several times
    // the cost for a long list.
    text.Encoding = TTextEncoding::Ansi;
    text.Text = bytes;
  } else if (IsValidUtf8(bytes)) {
    text.Encoding = TTextEncoding::Utf8;
    text.Text = bytes;
  } else {
    text.Encoding = TTextEncoding::Ansi;
    text.Text = Utf8FromAnsi(bytes);
  }
  return text;
}

bool EncodeText(const TDecodedText& text, std::string& bytes) {
  switch (text.Encoding) {
  case TTextEncoding::Utf16LE:
    bytes = "\xFF\xFE" + Utf16Bytes(text.Text, false) + text.OddByte;
    return true;
  case TTextEncoding::Utf16BE:
    bytes = "\xFE\xFF" + Utf16Bytes(text.Text, true) + text.OddByte;
    return true;
  case TTextEncoding::Utf8WithMark:
    bytes = "\xEF\xBB\xBF" + text.Text;
    return true;
  case TTextEncoding::Utf8:
    // A lone surrogate has no UTF-8 form that reads back as UTF-8, and a
    // text that begins with U+FEFF would read as one with a mark.
    bytes = text.Text;
    return IsValidUtf8(bytes) && !StartsWith(bytes, "\xEF\xBB\xBF");
  case TTextEncoding::Ansi:
    // ASCII text is its own bytes in every ANSI code page (see DecodeText),
    // and those bytes, all below 0x80, hold no mark and read back as ANSI.
    if (!HasNonAscii(text.Text)) {
      bytes = text.Text;
      return true;
    }
    if (!AnsiFromUtf8(text.Text, bytes)) return false;
    // Bytes that begin with a mark, or that are valid UTF-8, would be read
    // back as another encoding and mean another text. (Only the INI files
    // are written, and they know no UTF-16BE.)
    return DecodeText(bytes, false).Encoding == TTextEncoding::Ansi;
  }
  return false;
}
