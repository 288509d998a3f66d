#include "System.h"

#include "Utf.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <new>
#include <vector>

namespace {

class THandle {
public:
  explicit THandle(HANDLE h) : h_(h) {}
  ~THandle() {
    if (Valid()) CloseHandle(h_);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return h_; }
  bool Close() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

private:
  HANDLE h_;
};

size_t g_stallAfter = 0; // SimulateStalledWritesForTests

// How the tests' seams make an in-place write of the file itself go.
struct TWriteSeam {
  size_t FailAfter = 0; // with FailError: the bytes put before the write fails
  DWORD FailError = 0;
  size_t Piece = 0; // at most this many bytes a write, with a pause after each
  DWORD PauseMs = 0;
};
TWriteSeam g_inPlaceSeam;    // SimulateFailingInPlaceWritesForTests, SimulateSlowInPlaceWritesForTests
bool g_restoreFails = false; // SimulateFailingInPlaceWritesForTests

DWORD LastErrorOr(DWORD fallback) {
  const DWORD err = GetLastError();
  return err != ERROR_SUCCESS ? err : fallback;
}

// Writes all of data from the handle's position. Returns 0 or an error code,
// also when the system reports success but takes nothing.
DWORD WriteAll(HANDLE h, const std::string& data, const TWriteSeam& seam = TWriteSeam()) {
  size_t done = 0;
  while (done < data.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    if (seam.FailError != ERROR_SUCCESS) {
      if (done >= seam.FailAfter) return seam.FailError;
      chunk = static_cast<DWORD>(std::min<size_t>(chunk, seam.FailAfter - done));
    }
    if (seam.Piece != 0) chunk = static_cast<DWORD>(std::min<size_t>(chunk, seam.Piece));
    DWORD written = 0;
    BOOL ok = TRUE;
    if (g_stallAfter != 0 && done >= g_stallAfter) {
      SetLastError(ERROR_SUCCESS); // a device that takes nothing and says nothing
    } else {
      if (g_stallAfter != 0) chunk = static_cast<DWORD>(std::min<size_t>(chunk, g_stallAfter - done));
      ok = WriteFile(h, data.data() + done, chunk, &written, nullptr);
    }
    if (!ok) return LastErrorOr(ERROR_WRITE_FAULT);
    if (written == 0) return ERROR_WRITE_FAULT;
    done += written;
    if (seam.PauseMs != 0) Sleep(seam.PauseMs);
  }
  return ERROR_SUCCESS;
}

const wchar_t kLongPrefix[] = L"\\\\?\\";
const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

// The file's full path in the form that may exceed MAX_PATH: the names beside
// the file that a save makes are longer than the file's own.
std::wstring LongForm(const std::string& path) {
  const std::wstring wide = Wide(path);
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
  if (size == 0 || size >= full.size()) return wide;
  full.resize(size);
  if (full.compare(0, 4, kLongPrefix) == 0) return full;
  if (full.compare(0, 2, L"\\\\") == 0) return kLongUncPrefix + full.substr(2);
  return kLongPrefix + full;
}

// A long-form path as the user knows it, for messages.
std::string ShortForm(const std::wstring& path) {
  if (path.compare(0, 8, kLongUncPrefix) == 0) return "\\\\" + Utf8(path.substr(8));
  if (path.compare(0, 4, kLongPrefix) == 0) return Utf8(path.substr(4));
  return Utf8(path);
}

const char kTempMark[] = ".orvanta-";
const char kTempEnd[] = ".tmp";
constexpr size_t kTempDigits = 8;
// The whole new text beside a file that was changed in place, while that
// write runs and after it failed. Saves never remove it.
const wchar_t kKeptMark[] = L".orvanta-recovered";

// "<file name>.orvanta-XXXXXXXX.tmp", eight hexadecimal digits.
bool IsOwnTempName(const std::string& name, const std::string& fileName) {
  const std::string mark = fileName + kTempMark;
  const size_t end = sizeof kTempEnd - 1;
  if (name.size() != mark.size() + kTempDigits + end) return false;
  if (!SameTextFolded(name.substr(0, mark.size()), mark)) return false;
  if (!SameTextFolded(name.substr(name.size() - end), kTempEnd)) return false;
  for (size_t i = mark.size(); i < mark.size() + kTempDigits; ++i)
    if (!isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void DeleteAnyway(const std::wstring& name) {
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(name.c_str());
}

// Removes what saves of this file cut short left beside it. A temporary file
// that a save in progress holds open cannot be deleted and stays.
void RemoveStaleTemps(const std::wstring& target) {
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  const std::string fileName = Utf8(slash == std::wstring::npos ? target : target.substr(slash + 1));
  WIN32_FIND_DATAW found;
  const std::wstring pattern = target + Wide(kTempMark) + L"*" + Wide(kTempEnd);
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> stale;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsOwnTempName(Utf8(found.cFileName), fileName))
      stale.push_back(folder + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::wstring& name : stale) DeleteAnyway(name);
}

// Creates a new temporary file beside the file, open for writing and shared
// with nobody. Returns its handle (INVALID_HANDLE_VALUE and the error on
// failure).
HANDLE CreateTemp(const std::wstring& target, std::wstring& tempName, DWORD& err) {
  static DWORD counter = 0;
  for (int attempt = 0; attempt < 64; ++attempt) {
    const DWORD seed = (GetTickCount() * 2654435761u) ^ (GetCurrentProcessId() << 16) ^ (++counter * 40503u);
    wchar_t digits[kTempDigits + 1];
    wsprintfW(digits, L"%08lX", static_cast<unsigned long>(seed));
    tempName = target + Wide(kTempMark) + digits + Wide(kTempEnd);
    const HANDLE h = CreateFileW(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    err = LastErrorOr(ERROR_CANNOT_MAKE);
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

// Another program holds the file open without sharing deletion.
bool HeldWithoutDeleteSharing(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED; }

// A part of a file's security descriptor (self-relative), or nothing.
std::vector<char> FileSecurity(const std::wstring& path, SECURITY_INFORMATION part) {
  DWORD size = 0;
  GetFileSecurityW(path.c_str(), part, nullptr, 0, &size);
  std::vector<char> descriptor(size);
  if (size == 0 || !GetFileSecurityW(path.c_str(), part, descriptor.data(), size, &size)) descriptor.clear();
  return descriptor;
}

// The file's permissions and owner go to its replacement where they differ
// from what a new file in the folder gets: a file made writable for all
// users stays so. A part the system will not set (another owner, without the
// right to set it) stays as the new file has it. ReplaceFile would do this,
// but is not one step everywhere (Wine removes the file before it moves the
// new one in): a save cut short there would leave no file at all.
void CopySecurity(const std::wstring& from, const std::wstring& to) {
  for (const SECURITY_INFORMATION part : {DACL_SECURITY_INFORMATION, OWNER_SECURITY_INFORMATION}) {
    std::vector<char> old = FileSecurity(from, part);
    if (!old.empty() && old != FileSecurity(to, part)) SetFileSecurityW(to.c_str(), part, old.data());
  }
}

// The temporary file takes the file's place, in one step.
DWORD PutInPlace(const std::wstring& tempName, const std::wstring& target) {
  if (MoveFileExW(tempName.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ERROR_SUCCESS;
  return LastErrorOr(ERROR_WRITE_FAULT);
}

// Files whose replacement was refused during the running save action (none
// outside one).
int g_actionDepth = 0;
std::vector<std::wstring> g_refusedInAction;
unsigned long g_heldWaits = 0;
bool g_skipHeldWaits = false; // SkipHeldFileWaitsForTests

bool RefusedInThisAction(const std::wstring& target) {
  for (const std::wstring& refused : g_refusedInAction)
    if (lstrcmpiW(refused.c_str(), target.c_str()) == 0) return true;
  return false;
}

// "<file>.orvanta-recovered", then "...-recovered-2" and on.
std::wstring KeptName(const std::wstring& file, int n) {
  return file + kKeptMark + (n == 1 ? std::wstring() : L"-" + std::to_wstring(n));
}
constexpr int kKeptNames = 99;

// Moves the whole copy to the first free "<file>.orvanta-recovered[-N]".
// Returns its name, or nothing when it could not be moved.
std::wstring KeepWholeCopy(const std::wstring& target, const std::wstring& copy) {
  for (int n = 1; n <= kKeptNames; ++n) {
    const std::wstring name = KeptName(target, n);
    if (MoveFileExW(copy.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) return name;
    const DWORD err = GetLastError();
    if (err != ERROR_ALREADY_EXISTS && err != ERROR_FILE_EXISTS) break;
  }
  return std::wstring();
}

// Where nothing could be kept beside the file: the whole text goes to the
// user's temporary folder, which takes new files where the file's own folder
// may not, as "<file name>.orvanta-recovered[-N]". Returns its name, or
// nothing when it could not be written whole.
std::wstring KeepInTempFolder(const std::wstring& target, const std::string& data) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return std::wstring();
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring file = LongForm(Utf8(std::wstring(temp, length) + target.substr(slash + 1)));
  for (int n = 1; n <= kKeptNames; ++n) {
    const std::wstring name = KeptName(file, n);
    THandle copy(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!copy.Valid()) {
      const DWORD err = GetLastError();
      if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) continue;
      break;
    }
    const bool whole = WriteAll(copy.Get(), data) == ERROR_SUCCESS && FlushFileBuffers(copy.Get());
    if (copy.Close() && whole) return name;
    DeleteAnyway(name);
    break;
  }
  return std::wstring();
}

// Reads the whole file from its start through the handle.
DWORD ReadAll(HANDLE h, std::string& data) {
  data.clear();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) return LastErrorOr(ERROR_READ_FAULT);
  if (static_cast<unsigned long long>(size.QuadPart) > kLargestWholeFile) return ERROR_FILE_TOO_LARGE;
  try {
    data.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  size_t done = 0;
  while (done < data.size()) {
    DWORD got = 0;
    if (!ReadFile(h, &data[done], static_cast<DWORD>(data.size() - done), &got, nullptr))
      return LastErrorOr(ERROR_READ_FAULT);
    if (got == 0) break;
    done += got;
  }
  data.resize(done);
  return ERROR_SUCCESS;
}

// Makes bytes the file's whole text through the handle, flushed to disk.
DWORD PutWhole(HANDLE h, const std::string& bytes, const TWriteSeam& seam) {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return LastErrorOr(ERROR_WRITE_FAULT);
  DWORD err = WriteAll(h, bytes, seam);
  // The old text's tail goes. A file another program has mapped refuses the
  // cut; one that has its length already needs none.
  LARGE_INTEGER size{};
  if (err == ERROR_SUCCESS &&
      (!GetFileSizeEx(h, &size) || static_cast<unsigned long long>(size.QuadPart) != bytes.size()) &&
      !SetEndOfFile(h))
    err = LastErrorOr(ERROR_WRITE_FAULT);
  if (err == ERROR_SUCCESS && !FlushFileBuffers(h)) err = LastErrorOr(ERROR_WRITE_FAULT);
  return err;
}

// The save's last resort: the file rewritten through a handle that shares
// reading and writing, as another program's handle allows, and as Windows'
// own profile functions write. copy names a whole copy of data beside the
// file, or is empty where the folder takes no new files. Before the file is
// touched the copy takes its kept name, so that a write cut short leaves the
// whole text beside the file. A write that fails (a full disk) puts the old
// text back, at its old length, and the copy goes, as it goes once the file
// is whole. Where the old text cannot be put back either, the whole new text
// stays: beside the file, or else in the user's temporary folder, and kept
// (if given) receives its name.
DWORD WriteInPlace(const std::wstring& target, const std::string& data, const std::wstring& copy,
                   std::string* kept) {
  THandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string old;
  DWORD err = file.Valid() ? ReadAll(file.Get(), old) : LastErrorOr(ERROR_ACCESS_DENIED);
  if (err != ERROR_SUCCESS) {
    if (!copy.empty()) DeleteAnyway(copy);
    return err;
  }
  std::wstring keptName = copy.empty() ? std::wstring() : KeepWholeCopy(target, copy);
  if (!copy.empty() && keptName.empty()) DeleteAnyway(copy); // the write goes on as Windows' own would
  err = PutWhole(file.Get(), data, g_inPlaceSeam);
  bool restored = false;
  if (err != ERROR_SUCCESS) {
    TWriteSeam restoreSeam;
    if (g_restoreFails) restoreSeam.FailError = g_inPlaceSeam.FailError;
    restored = PutWhole(file.Get(), old, restoreSeam) == ERROR_SUCCESS;
  }
  if (!file.Close() && err == ERROR_SUCCESS) err = LastErrorOr(ERROR_WRITE_FAULT);
  if (err == ERROR_SUCCESS || restored) {
    if (!keptName.empty()) DeleteAnyway(keptName);
    return err;
  }
  if (keptName.empty()) keptName = KeepInTempFolder(target, data);
  if (!keptName.empty() && kept) *kept = ShortForm(keptName);
  return err;
}

} // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  THandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    const DWORD err = GetLastError();
    const bool missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    return {missing ? TReadStatus::Missing : TReadStatus::Failed, static_cast<int>(err)};
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size))
    return {TReadStatus::Failed, static_cast<int>(LastErrorOr(ERROR_READ_FAULT))};
  if (static_cast<unsigned long long>(size.QuadPart) > kLargestWholeFile)
    return {TReadStatus::Failed, ERROR_FILE_TOO_LARGE};
  try {
    // One byte more than the size: a file that grew meanwhile is read to its end.
    data.resize(static_cast<size_t>(size.QuadPart) + 1);
    size_t done = 0;
    for (;;) {
      if (done == data.size()) {
        if (data.size() > kLargestWholeFile) {
          data.clear();
          return {TReadStatus::Failed, ERROR_FILE_TOO_LARGE};
        }
        data.resize(data.size() * 2);
      }
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(file.Get(), &data[done], chunk, &got, nullptr)) {
        const DWORD err = LastErrorOr(ERROR_READ_FAULT);
        data.clear();
        return {TReadStatus::Failed, static_cast<int>(err)};
      }
      if (got == 0) break;
      done += got;
    }
    data.resize(done);
  } catch (const std::bad_alloc&) {
    data.clear();
    data.shrink_to_fit();
    return {TReadStatus::Failed, ERROR_NOT_ENOUGH_MEMORY};
  }
  return {TReadStatus::Read, 0};
}

int ReplaceFileContents(const std::string& path, const std::string& data, std::string* kept) {
  if (kept) kept->clear();
  // A read-only file is refused, as Windows refuses to open it for writing.
  const DWORD oldAttributes = GetFileAttributesW(Wide(path).c_str());
  const bool existed = oldAttributes != INVALID_FILE_ATTRIBUTES;
  if (existed) {
    if (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
    if (oldAttributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  }
  const std::wstring target = LongForm(path);
  RemoveStaleTemps(target);

  std::wstring tempName;
  DWORD err = ERROR_SUCCESS;
  {
    THandle temp(CreateTemp(target, tempName, err));
    if (!temp.Valid()) {
      // A folder that takes no new files, where only the file itself may be
      // written: Windows' own functions write it in place, and so do we.
      if (existed && err == ERROR_ACCESS_DENIED) return static_cast<int>(WriteInPlace(target, data, {}, kept));
      return static_cast<int>(err);
    }
    err = WriteAll(temp.Get(), data);
    if (err == ERROR_SUCCESS && !FlushFileBuffers(temp.Get())) err = LastErrorOr(ERROR_WRITE_FAULT);
    if (!temp.Close() && err == ERROR_SUCCESS) err = LastErrorOr(ERROR_WRITE_FAULT);
  }
  if (err != ERROR_SUCCESS) {
    DeleteAnyway(tempName);
    return static_cast<int>(err);
  }
  if (existed) {
    CopySecurity(target, tempName);
    // Keep the hidden and system marks a user may have set.
    SetFileAttributesW(tempName.c_str(), oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                          FILE_ATTRIBUTE_ARCHIVE));
  }
  // A file whose replacement was refused earlier in this action is written
  // in place at once: the program holding it has not let go meanwhile.
  if (existed && RefusedInThisAction(target)) return static_cast<int>(WriteInPlace(target, data, tempName, kept));
  err = PutInPlace(tempName, target);
  if (err != ERROR_SUCCESS && existed && HeldWithoutDeleteSharing(err)) {
    // A sync tool or a scanner may hold the file for a moment.
    ++g_heldWaits;
    for (int retry = 0; retry < (g_skipHeldWaits ? 0 : 20) && HeldWithoutDeleteSharing(err); ++retry) {
      Sleep(50);
      err = PutInPlace(tempName, target);
    }
    if (err != ERROR_SUCCESS) {
      if (g_actionDepth > 0) g_refusedInAction.push_back(target);
      return static_cast<int>(WriteInPlace(target, data, tempName, kept));
    }
  }
  if (err != ERROR_SUCCESS) {
    DeleteAnyway(tempName);
    return static_cast<int>(err);
  }
  return 0;
}

TSaveAction::TSaveAction() { ++g_actionDepth; }

TSaveAction::~TSaveAction() {
  if (--g_actionDepth == 0) g_refusedInAction.clear();
}

unsigned long HeldFileWaitsForTests() { return g_heldWaits; }

void SimulateStalledWritesForTests(size_t bytes) { g_stallAfter = bytes; }

void SimulateFailingInPlaceWritesForTests(size_t bytes, int errorCode, bool restoreFails) {
  g_inPlaceSeam.FailAfter = bytes;
  g_inPlaceSeam.FailError = static_cast<DWORD>(errorCode);
  g_restoreFails = errorCode != 0 && restoreFails;
}

void SimulateSlowInPlaceWritesForTests(size_t bytes, unsigned pauseMs) {
  g_inPlaceSeam.Piece = bytes;
  g_inPlaceSeam.PauseMs = bytes != 0 ? pauseMs : 0;
}

void SkipHeldFileWaitsForTests(bool skip) { g_skipHeldWaits = skip; }

int CreateEmptyFile(const std::string& path) {
  // OPEN_ALWAYS, then truncate: a file that cannot be opened for writing is
  // left as it was. CREATE_ALWAYS would also drop the hidden mark.
  THandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return static_cast<int>(GetLastError());
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return ERROR_ACCESS_DENIED;
  if (!SetEndOfFile(file.Get()) || !file.Close()) return static_cast<int>(GetLastError());
  return 0;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string SystemErrorMessage(int errorCode) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length ? Utf8(buffer, length) : "System error " + std::to_string(errorCode);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

bool SameTextFolded(const std::string& a, const std::string& b) {
  const std::wstring wa = Wide(a), wb = Wide(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                              TRUE) == CSTR_EQUAL;
}

namespace {

constexpr int kNoByte = -1;

// A single-byte code page's characters by byte, and the way back.
struct TCodePage {
  bool SingleByte = false;
  std::array<char16_t, 256> ToUnicode{};
  std::vector<short> FromUnicode; // 65536 entries, kNoByte where the code page lacks the unit
};

const TCodePage& CodePage() {
  static const TCodePage page = [] {
    TCodePage p;
    CPINFO info{};
    p.SingleByte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    if (!p.SingleByte) return p;
    p.FromUnicode.assign(65536, kNoByte);
    std::vector<int> undefined;
    for (int i = 0; i < 256; ++i) {
      const char byte = static_cast<char>(i);
      wchar_t unit = 0;
      if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) != 1 ||
          p.FromUnicode[static_cast<unsigned short>(unit)] != kNoByte) {
        undefined.push_back(i);
        continue;
      }
      p.ToUnicode[i] = static_cast<char16_t>(unit);
      p.FromUnicode[static_cast<unsigned short>(unit)] = static_cast<short>(i);
    }
    // A byte the code page leaves undefined (0x98 in Windows-1251) stands
    // for the code point of its number, so that it survives a round trip.
    for (const int i : undefined) {
      if (p.FromUnicode[static_cast<size_t>(i)] != kNoByte) continue; // taken: the text cannot be kept
      p.ToUnicode[i] = static_cast<char16_t>(i);
      p.FromUnicode[static_cast<size_t>(i)] = static_cast<short>(i);
    }
    return p;
  }();
  return page;
}

} // namespace

std::string Utf8FromAnsi(const std::string& ansi) {
  const TCodePage& page = CodePage();
  std::u16string units;
  if (page.SingleByte) {
    units.reserve(ansi.size());
    for (const char c : ansi) units.push_back(page.ToUnicode[static_cast<unsigned char>(c)]);
  } else if (!ansi.empty()) {
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    units.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                        reinterpret_cast<wchar_t*>(&units[0]), n);
  }
  return Utf16ToUtf8(units);
}

bool AnsiFromUtf8(const std::string& utf8, std::string& ansi) {
  ansi.clear();
  const TCodePage& page = CodePage();
  const std::u16string units = Utf8ToUtf16(utf8);
  if (page.SingleByte) {
    ansi.reserve(units.size());
    for (const char16_t unit : units) {
      const short byte = page.FromUnicode[unit];
      if (byte == kNoByte) return false;
      ansi.push_back(static_cast<char>(byte));
    }
    return true;
  }
  if (units.empty()) return true;
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int count = static_cast<int>(units.size());
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, count, nullptr, 0, nullptr, &lossy);
  if (n <= 0 || lossy) return false;
  ansi.resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, count, &ansi[0], n, nullptr, &lossy);
  // The way back must give the same text, or the bytes would mean another.
  return !lossy && Utf8FromAnsi(ansi) == utf8;
}
