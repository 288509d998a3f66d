/*
 * Converts text between UTF-8 and UTF-16 one character at a time, and tests bytes for well-formed
 * UTF-8. NextCodePoint decodes for both Utf8ToUtf16 and IsValidUtf8, which differ in whether a
 * surrogate passes; PutUtf8 encodes for Utf16ToUtf8. The Windows functions at the end change only
 * the character type around these conversions. Nothing is shared between calls.
 */
#include "Utf.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Takes the shortest form that holds c: U+20AC goes out as E2 82 AC. Surrogates are not singled
// out, so 0xD800 takes the three-byte branch and gives ED A0 80.
void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One character of UTF-8 at text[i]: its code point, and i moved past it.
// With surrogates allowed, a three-byte surrogate form is one character (the
// way a lone surrogate travels); otherwise it is invalid. An invalid byte
// gives kReplacement and moves i by one. Returns false when invalid.
bool NextCodePoint(const std::string& text, size_t& i, char32_t& c, bool surrogatesAllowed) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    c = b0;
    ++i;
    return true;
  }
  size_t length = 0;
  char32_t lowest = 0;
  // C0 and C1 could begin only overlong forms, and F5 upward would pass U+10FFFF. Like a stray
  // continuation byte, they leave length at 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, lowest = 0x80, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, lowest = 0x800, c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, lowest = 0x10000, c = b0 & 0x07;
  }
  // Needs i < text.size(), which both callers' loops ensure; the subtraction then cannot wrap.
  if (length == 0 || text.size() - i < length) {
    c = kReplacement;
    ++i;
    return false;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(b)) {
      c = kReplacement;
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: E2 41
      // gives U+FFFD, then "A".
      ++i;
      return false;
    }
    c = (c << 6) | (b & 0x3F);
  }
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  // The bit pattern alone lets overlong forms through: E0 80 80 decodes to 0, below the lowest
  // value 0x800.
  if (c < lowest || c > 0x10FFFF || (surrogate && !surrogatesAllowed)) {
    c = kReplacement;
    ++i;
    return false;
  }
  i += length;
  return true;
}

} // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  // Enough for any input: no character takes more UTF-16 units than it had bytes.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    NextCodePoint(text, i, c, true);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    PutUtf8(out, c); // a lone surrogate keeps its three-byte form
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) { return Utf16ToUtf8(text.data(), text.size()); }

bool IsValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    if (!NextCodePoint(text, i, c, false)) return false;
  }
  return true;
}

bool HasNonAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is UTF-16");

std::wstring Wide(const std::string& text) {
  const std::u16string units = Utf8ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

std::string Utf8(const wchar_t* text, size_t length) {
  // The static_assert above covers the equal unit size this cast relies on.
  return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text), length);
}

std::string Utf8(const wchar_t* text) {
  if (!text) return std::string();
  size_t length = 0;
  while (text[length]) ++length;
  return Utf8(text, length);
}
#endif
