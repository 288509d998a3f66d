#include "System.h"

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

DWORD LastErrorOr(DWORD fallback) {
  const DWORD err = GetLastError();
  return err != ERROR_SUCCESS ? err : fallback;
}

// Writes all of data from the handle's position. Returns 0 or an error code,
// also when the system reports success but takes nothing.
DWORD WriteAll(HANDLE h, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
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
  }
  return ERROR_SUCCESS;
}

bool SameFileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
  return true;
}

const char kTempMark[] = ".orvanta-";
const char kTempEnd[] = ".tmp";
constexpr size_t kTempDigits = 8;

// "<file name>.orvanta-XXXXXXXX.tmp", eight hexadecimal digits.
bool IsOwnTempName(const std::string& name, const std::string& fileName) {
  const std::string mark = fileName + kTempMark;
  const size_t end = sizeof kTempEnd - 1;
  if (name.size() != mark.size() + kTempDigits + end) return false;
  if (!SameFileName(name.substr(0, mark.size()), mark)) return false;
  if (!SameFileName(name.substr(name.size() - end), kTempEnd)) return false;
  for (size_t i = mark.size(); i < mark.size() + kTempDigits; ++i)
    if (!isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Removes what saves of this file cut short left beside it. A temporary file
// that a save in progress holds open cannot be deleted and stays.
void RemoveStaleTemps(const std::string& path) {
  const auto slash = path.find_last_of("\\/:");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((path + kTempMark + "*" + kTempEnd).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> stale;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsOwnTempName(found.cFileName, fileName))
      stale.push_back(folder + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  for (const std::string& name : stale) {
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(name.c_str());
  }
}

// Creates a new temporary file beside path, open for writing and shared with
// nobody. Returns its handle (INVALID_HANDLE_VALUE and the error on failure).
HANDLE CreateTemp(const std::string& path, std::string& tempName, DWORD& err) {
  static DWORD counter = 0;
  for (int attempt = 0; attempt < 64; ++attempt) {
    const DWORD seed = (GetTickCount() * 2654435761u) ^ (GetCurrentProcessId() << 16) ^ (++counter * 40503u);
    char digits[kTempDigits + 1];
    wsprintfA(digits, "%08lX", static_cast<unsigned long>(seed));
    tempName = path + kTempMark + digits + kTempEnd;
    const HANDLE h = CreateFileA(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    err = LastErrorOr(ERROR_CANNOT_MAKE);
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

// Another program holds the file open without sharing deletion.
bool HeldWithoutDeleteSharing(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED; }

// The save's last resort: the file rewritten through a handle that shares
// reading and writing, as the other program's handle allows.
DWORD WriteInPlace(const std::string& path, const std::string& data) {
  THandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return LastErrorOr(ERROR_ACCESS_DENIED);
  if (const DWORD err = WriteAll(file.Get(), data)) return err;
  if (!SetEndOfFile(file.Get()) || !FlushFileBuffers(file.Get())) return LastErrorOr(ERROR_WRITE_FAULT);
  if (!file.Close()) return LastErrorOr(ERROR_WRITE_FAULT);
  return ERROR_SUCCESS;
}

} // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  THandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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

int ReplaceFileContents(const std::string& path, const std::string& data) {
  // A read-only file is refused, as Windows refuses to open it for writing.
  const DWORD oldAttributes = GetFileAttributesA(path.c_str());
  if (oldAttributes != INVALID_FILE_ATTRIBUTES) {
    if (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
    if (oldAttributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  }
  RemoveStaleTemps(path);

  std::string tempName;
  DWORD err = ERROR_SUCCESS;
  {
    THandle temp(CreateTemp(path, tempName, err));
    if (!temp.Valid()) return static_cast<int>(err);
    err = WriteAll(temp.Get(), data);
    if (err == ERROR_SUCCESS && !FlushFileBuffers(temp.Get())) err = LastErrorOr(ERROR_WRITE_FAULT);
    if (!temp.Close() && err == ERROR_SUCCESS) err = LastErrorOr(ERROR_WRITE_FAULT);
  }
  if (err == ERROR_SUCCESS && oldAttributes != INVALID_FILE_ATTRIBUTES) {
    // Keep the hidden and system marks a user may have set.
    SetFileAttributesA(tempName.c_str(), oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                          FILE_ATTRIBUTE_ARCHIVE));
  }
  if (err == ERROR_SUCCESS &&
      !MoveFileExA(tempName.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    err = LastErrorOr(ERROR_WRITE_FAULT);
    // A sync tool or a scanner may hold the file for a moment.
    for (int retry = 0; retry < 20 && oldAttributes != INVALID_FILE_ATTRIBUTES && HeldWithoutDeleteSharing(err);
         ++retry) {
      Sleep(50);
      err = MoveFileExA(tempName.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                ? ERROR_SUCCESS
                : LastErrorOr(ERROR_WRITE_FAULT);
    }
    if (err != ERROR_SUCCESS && oldAttributes != INVALID_FILE_ATTRIBUTES && HeldWithoutDeleteSharing(err))
      err = WriteInPlace(path, data);
    if (err == ERROR_SUCCESS) { // written in place: the temporary copy is not needed
      SetFileAttributesA(tempName.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(tempName.c_str());
    }
  }
  if (err != ERROR_SUCCESS) {
    SetFileAttributesA(tempName.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(tempName.c_str());
    return static_cast<int>(err);
  }
  return 0;
}

void SimulateStalledWritesForTests(size_t bytes) { g_stallAfter = bytes; }

int CreateEmptyFile(const std::string& path) {
  // OPEN_ALWAYS, then truncate: a file that cannot be opened for writing is
  // left as it was. CREATE_ALWAYS would also drop the hidden mark.
  THandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return static_cast<int>(GetLastError());
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return ERROR_ACCESS_DENIED;
  if (!SetEndOfFile(file.Get()) || !file.Close()) return static_cast<int>(GetLastError());
  return 0;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string SystemErrorMessage(int errorCode) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length ? std::string(buffer, length) : "System error " + std::to_string(errorCode);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

char AnsiUpperChar(char c) {
  // Built once from the system's own case mapping of the ANSI code page.
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
    CharUpperBuffA(t.data() + 1, 255); // skip the NUL: the buffer is counted, not terminated
    return t;
  }();
  return table[static_cast<unsigned char>(c)];
}

namespace {

// The code page's characters by byte, for a single-byte code page.
struct TCodePage {
  bool SingleByte = false;
  std::array<char16_t, 256> ToUnicode{};
  std::vector<char> FromUnicode; // 65536 entries, '?' where the code page lacks the unit
};

const TCodePage& CodePage() {
  static const TCodePage page = [] {
    TCodePage p;
    CPINFO info{};
    p.SingleByte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    if (!p.SingleByte) return p;
    p.FromUnicode.assign(65536, '?');
    for (int i = 255; i >= 0; --i) {
      const char byte = static_cast<char>(i);
      wchar_t unit = 0;
      if (MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unit, 1) != 1) unit = static_cast<wchar_t>(i);
      p.ToUnicode[i] = static_cast<char16_t>(unit);
      p.FromUnicode[static_cast<unsigned short>(unit)] = byte;
    }
    return p;
  }();
  return page;
}

} // namespace

bool AnsiIsSingleByte() { return CodePage().SingleByte; }

std::u16string AnsiToUtf16(const std::string& text) {
  const TCodePage& page = CodePage();
  std::u16string result;
  if (page.SingleByte) {
    result.reserve(text.size());
    for (const char c : text) result.push_back(page.ToUnicode[static_cast<unsigned char>(c)]);
    return result;
  }
  if (text.empty()) return result;
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  result.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(&result[0]),
                      n);
  return result;
}

std::string Utf16ToAnsi(const std::u16string& text) {
  const TCodePage& page = CodePage();
  std::string result;
  if (page.SingleByte) {
    result.reserve(text.size());
    for (const char16_t unit : text) result.push_back(page.FromUnicode[unit]);
    return result;
  }
  if (text.empty()) return result;
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int n = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  result.resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), &result[0], n, nullptr, nullptr);
  return result;
}
