#include "System.h"

#include <windows.h>

#include <array>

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

std::string FolderOf(const std::string& path) {
  const auto pos = path.find_last_of("\\/:");
  return pos == std::string::npos ? std::string(".") : path.substr(0, pos + 1);
}

bool WriteAll(HANDLE h, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, data.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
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
  if (!GetFileSizeEx(file.Get(), &size)) return {TReadStatus::Failed, static_cast<int>(GetLastError())};
  data.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.Get(), &data[done], chunk, &got, nullptr)) {
      const DWORD err = GetLastError();
      data.clear();
      return {TReadStatus::Failed, static_cast<int>(err)};
    }
    if (got == 0) break; // the file shrank while we read it
    done += got;
  }
  data.resize(done);
  return {TReadStatus::Read, 0};
}

int ReplaceFileContents(const std::string& path, const std::string& data) {
  // A read-only file is refused, as Windows refuses to open it for writing.
  const DWORD oldAttributes = GetFileAttributesA(path.c_str());
  if (oldAttributes != INVALID_FILE_ATTRIBUTES) {
    if (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
    if (oldAttributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  }

  char tempName[MAX_PATH + 1];
  if (!GetTempFileNameA(FolderOf(path).c_str(), "orv", 0, tempName)) return static_cast<int>(GetLastError());

  DWORD err = ERROR_SUCCESS;
  {
    THandle temp(CreateFileA(tempName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!temp.Valid() || !WriteAll(temp.Get(), data) || !FlushFileBuffers(temp.Get()) || !temp.Close())
      err = GetLastError();
  }
  if (err == ERROR_SUCCESS && oldAttributes != INVALID_FILE_ATTRIBUTES) {
    // Keep the hidden and system marks a user may have set.
    SetFileAttributesA(tempName, oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                  FILE_ATTRIBUTE_ARCHIVE));
  }
  if (err == ERROR_SUCCESS &&
      !MoveFileExA(tempName, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = GetLastError();
  if (err != ERROR_SUCCESS) {
    SetFileAttributesA(tempName, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(tempName);
    return err == ERROR_SUCCESS ? ERROR_WRITE_FAULT : static_cast<int>(err);
  }
  return 0;
}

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
