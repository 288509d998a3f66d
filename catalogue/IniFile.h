#pragma once
// Our INI file: reads and writes as the Windows private-profile functions do
// (GetPrivateProfileStringA, WritePrivateProfileStringA,
// GetPrivateProfileSectionNamesA), for every file they can produce or a person
// can hand-edit.
//
// One object serves one operation: the constructor reads the file (reading
// never creates it), the Write and Erase calls change the text in memory,
// and UpdateFile puts the result on disk atomically, all or nothing. Nothing
// is kept open between operations.
//
// Reading rules, in short: lines end at CR, LF or CR LF; a header is a line
// whose first non-blank character is '[', its name ends at the first ']' and
// is trimmed of blanks (space, tab, VT); ';' starts a comment line; a key line
// splits at its first '='; key and value are trimmed of blanks and one pair of
// matching outer quotes is removed from the value; names match without regard
// to letter case, arguments ignore their leading and trailing spaces; the first
// copy of a section or key wins; lines before the first header belong to no
// section.
//
// The text is UTF-8 inside. A file is read by its byte-order mark (UTF-16LE,
// UTF-8), else as UTF-8 when it is valid UTF-8 with a byte above 127, else
// in the ANSI code page (TextCoding.h), and is written back in the encoding
// it was read in, its mark included. A new or ANSI file stays ANSI while
// every character fits the code page, and is written whole as UTF-16LE with
// its mark, which Windows reads too, the first time one does not. Windows'
// own functions differ here: they take a UTF-8 mark for part of the first
// line (its section is lost) and write '?' for what the code page lacks.

#include "TextCoding.h"

#include <string>
#include <vector>

class TIniFile {
public:
  explicit TIniFile(std::string fileName);
  // The file's bytes as read already (for the tests): the object then works
  // as if it had read them from fileName.
  TIniFile(std::string fileName, std::string bytes);

  const std::string& FileName() const { return fileName_; }

  // The value, or the default without its trailing spaces when the file,
  // section or key is missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Decimal with an optional sign, or hexadecimal after 0x, 0X or $; any other
  // text gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  // An integer with the default's 0 or 1; any non-zero value is true.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  // Every section header's name in file order, duplicates included.
  std::vector<std::string> ReadSections() const;

  // Replaces the key's value in place, or adds the key after the section's
  // last key line, or adds the section at the end of the file. A key that
  // would read the same afterwards is left as it is.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  // Removes the first section of that name: its header and key lines. Its
  // comments and other lines stay.
  void EraseSection(const std::string& section);

  // Writes the changes, if any, to disk in one step. A refused write raises
  // EIniFileError ("Unable to write to <path>") and leaves the file as it was.
  void UpdateFile();

  // The file's text as it stands in memory, in UTF-8.
  const std::string& Text() const { return text_; }
  // The bytes UpdateFile would write, and the encoding they are in.
  std::string FileBytes() const;
  TTextEncoding Encoding() const { return coding_.Encoding; }
  // The file exists but could not be read (held by another program, no
  // right to read it): the object holds no text, and UpdateFile refuses.
  bool ReadFailed() const { return readFailed_; }

private:
  struct TLine {
    enum TKind { kBlank, kHeader, kComment, kKey, kOther };
    TKind Kind;
    size_t Begin;      // first byte of the line
    size_t End;        // end of its text, before the line end
    size_t Next;       // first byte after the line end
    size_t NameBegin;  // header name or key name, trimmed of blanks
    size_t NameEnd;
    size_t ValueBegin; // key lines: the byte after the first '='
  };

  void Decode(const std::string& bytes);
  std::string Encode(TTextEncoding& used) const;
  void Parse();
  const TLine* FindSection(const std::string& section) const;
  const TLine* FindKey(const TLine* header, const std::string& key) const;
  void Splice(size_t begin, size_t end, const std::string& replacement, bool parse = true);

  std::string fileName_;
  std::string text_;
  std::vector<TLine> lines_;
  bool readFailed_ = false; // the file exists but could not be read
  bool missing_ = false;
  bool modified_ = false;
  TDecodedText coding_; // the encoding read, and a UTF-16 file's odd last byte (its Text unused)
};

// Strict integer reading of the settings: see TIniFile::ReadInteger.
bool TryParseInteger(const std::string& text, int& value);
