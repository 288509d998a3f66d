#pragma once
// The encodings of the text files the program reads (config.ini, mods.cfg,
// liblist.gam), and their text in UTF-8.
//
// Reading: a UTF-16LE byte-order mark (FF FE) means UTF-16LE, a UTF-16BE one
// (FE FF) UTF-16BE where the caller allows it, a UTF-8 one (EF BB BF) UTF-8;
// with no mark, text that is valid UTF-8 and holds a byte above 127 is UTF-8
// (what today's Notepad saves), and anything else is the ANSI code page, as
// Windows reads it.

#include <string>

enum class TTextEncoding { Ansi, Utf8, Utf8WithMark, Utf16LE, Utf16BE };

struct TDecodedText {
  std::string Text; // UTF-8
  TTextEncoding Encoding = TTextEncoding::Ansi;
  std::string OddByte; // a UTF-16 file's odd last byte, kept as it is
};

// The file's bytes as text. A UTF-16 text's lone surrogates travel in their
// three-byte form (see base/Utf.h), so EncodeText gives them back.
TDecodedText DecodeText(const std::string& bytes, bool bigEndianToo);

// The text's bytes in that encoding, mark included, OddByte last for UTF-16.
// False when the bytes would not read back as the same text: for Ansi, a
// character the code page lacks, or bytes that would read as another
// encoding; for UTF-8 without a mark, a lone surrogate or a first U+FEFF.
// bytes is then
// unusable. EncodeText(DecodeText(b)) gives b back, whatever b holds.
bool EncodeText(const TDecodedText& text, std::string& bytes);
