#pragma once
// The little the core needs from the operating system: whole-file reads,
// atomic replacement, truncation, a file test, error texts, the system's case
// folding and the ANSI code page. System_win32.cpp serves the Windows builds;
// System_posix.cpp serves the host build of the tests, where a backslash in a
// path is taken as a folder separator and the ANSI code page is Windows-1251.
//
// Paths and texts are UTF-8.

#include <string>

enum class TReadStatus { Read, Missing, Failed };

struct TReadResult {
  TReadStatus Status;
  int ErrorCode; // the system's code when Status is Failed or Missing
};

// The largest file read whole. A larger one (or one that does not fit in
// memory) is Failed, never read in part.
constexpr unsigned long long kLargestWholeFile = 1ull << 30;

// Reads the whole file into data. Missing means no such file or folder.
TReadResult ReadWholeFile(const std::string& path, std::string& data);

// Puts data in place of the file's contents: it goes to a temporary file
// beside it, "<file name>.orvanta-XXXXXXXX.tmp", is flushed to disk and then
// replaces the file in one step; the file is created if missing, and keeps
// its permissions, its owner (where the system lets us set it) and its hidden
// and system marks. Temporary files of that
// naming left beside the file by an earlier save that was cut short are
// removed first. Paths of the file that fit in MAX_PATH save, though the
// temporary file's may not fit.
//
// Two cases are written in place instead, as Windows' own profile functions
// write, and are not all or nothing:
// - another program holds the file open sharing reading and writing but not
//   deletion: the replacement is tried again for a short while first;
// - the folder takes no new files (only the file itself may be written).
// During an in-place write the whole new text stays beside the file as
// "<file name>.orvanta-recovered" (or "...-recovered-2" and on, when that is
// taken), which no save removes; it goes once the file is whole. An in-place
// write that fails part way (a full disk) puts the old text back, at its old
// length. Where that fails too, the whole new text stays beside the file, or
// where the folder takes no new files, in the user's temporary folder under
// the same name, and kept (if given) receives its name.
//
// Returns 0, or the system's error code (never 0 when a step failed); on
// failure the file is left as it was, unless kept names the whole copy.
int ReplaceFileContents(const std::string& path, const std::string& data, std::string* kept = nullptr);

// One user action that may save a file many times (a scan adds each
// modification it finds). While one lives, a file whose replacement another
// program refused is written in place at its later saves at once, without
// waiting for the other program again.
class TSaveAction {
public:
  TSaveAction();
  ~TSaveAction();
  TSaveAction(const TSaveAction&) = delete;
  TSaveAction& operator=(const TSaveAction&) = delete;
};

// For the tests: how many saves so far waited for another program to let go
// of a file it holds without sharing deletion.
unsigned long HeldFileWaitsForTests();

// For the tests of the write path: from then on, each write of file data puts
// at most `bytes` bytes of the whole and then reports success with nothing
// written and no error code, as a failing device or driver may. 0 restores
// normal writing.
void SimulateStalledWritesForTests(size_t bytes);

#ifdef _WIN32
// For the tests of the in-place writes (the Windows builds; the host build
// writes nothing in place). From then on, each in-place write of the file
// itself puts the first `bytes` bytes of the new text and then fails with
// errorCode, as a disk that fills up does; with restoreFails, putting the old
// text back fails too, at once. errorCode 0 restores normal writing.
void SimulateFailingInPlaceWritesForTests(size_t bytes, int errorCode, bool restoreFails);

// For the kill-mid-save tool: from then on, each in-place write of the file
// itself goes in pieces of at most `bytes` bytes with a pause of `pauseMs`
// milliseconds after each, so that a kill can land inside it. 0 restores
// normal writing.
void SimulateSlowInPlaceWritesForTests(size_t bytes, unsigned pauseMs);

// For the kill-mid-save tool: from then on (true), a save that finds its file
// held without deletion sharing writes it in place at once, without the
// short wait for the other program to let go (the catalogue's tests cover
// that wait). false restores the wait.
void SkipHeldFileWaitsForTests(bool skip);
#endif

// Creates the file, or truncates it to zero length. Returns 0 or the code.
int CreateEmptyFile(const std::string& path);

// True when path names an existing file (a folder does not count).
bool FileExists(const std::string& path);

// The system's description of an error code, without a final line end.
std::string SystemErrorMessage(int errorCode);

// Whether two texts are the same without regard to letter case, as Windows
// compares names (ordinal, with the system's own upper case of every script:
// CompareStringOrdinal). SameText (Strings.h) spares the system the texts
// of ASCII only.
bool SameTextFolded(const std::string& a, const std::string& b);

// The ANSI code page, for the text of the files in it and nothing else
// (TextCoding.cpp): a file's bytes to UTF-8, as the system converts them. Each byte
// of a single-byte code page stands for a character of its own (one the code
// page leaves undefined for the code point of its number), so that
// AnsiFromUtf8 gives every such text back byte for byte.
std::string Utf8FromAnsi(const std::string& ansi);
// UTF-8 to the ANSI code page. False when a character has no byte of its own
// there (the system would write '?' or a look-alike): ansi is then unusable.
bool AnsiFromUtf8(const std::string& utf8, std::string& ansi);
