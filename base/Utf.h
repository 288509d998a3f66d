#pragma once
// Text inside the program is UTF-8 in std::string. It becomes UTF-16 only at
// the call of a Windows function, through Wide(), and comes back through
// Utf8(); nothing else converts.
//
// Both directions keep every code unit: a lone surrogate of UTF-16 (which
// file names and window texts may hold) goes to UTF-8 as its three-byte form
// and comes back as itself. Bytes that are no UTF-8 at all become U+FFFD.

#include <string>

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
std::string Utf16ToUtf8(const char16_t* text, size_t length);

// Well-formed UTF-8 (no lone surrogates, no overlong forms), as a file's
// text is tested before it is taken for UTF-8.
bool IsValidUtf8(const std::string& text);
// True when the text holds a byte above 127.
bool HasNonAscii(const std::string& text);

#ifdef _WIN32
// Windows' wide functions take UTF-16 in wchar_t.
std::wstring Wide(const std::string& text);
std::string Utf8(const wchar_t* text);
std::string Utf8(const wchar_t* text, size_t length);
inline std::string Utf8(const std::wstring& text) { return Utf8(text.data(), text.size()); }
#endif
