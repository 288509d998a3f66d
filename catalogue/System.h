#pragma once
// The little the core needs from the operating system: whole-file reads,
// atomic replacement, truncation, a file test, error texts and the ANSI code
// page's upper case. System_win32.cpp serves the Windows builds;
// System_posix.cpp serves the host build of the tests, where a backslash in a
// path is taken as a folder separator.

#include <string>

enum class TReadStatus { Read, Missing, Failed };

struct TReadResult {
  TReadStatus Status;
  int ErrorCode; // the system's code when Status is Failed or Missing
};

// Reads the whole file into data. Missing means no such file or folder.
TReadResult ReadWholeFile(const std::string& path, std::string& data);

// Puts data in place of the file's contents in one step: it goes to a
// temporary file in the same folder, is flushed to disk and then replaces the
// file, which is created if missing. Returns 0, or the system's error code;
// on failure the file is left as it was.
int ReplaceFileContents(const std::string& path, const std::string& data);

// Creates the file, or truncates it to zero length. Returns 0 or the code.
int CreateEmptyFile(const std::string& path);

// True when path names an existing file (a folder does not count).
bool FileExists(const std::string& path);

// The system's description of an error code, without a final line end.
std::string SystemErrorMessage(int errorCode);

// Upper case of one character in the ANSI code page.
char AnsiUpperChar(char c);
