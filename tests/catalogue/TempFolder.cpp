/*
 * Gives a test its own uniquely named folder under the system's temporary directory and deletes
 * the whole tree when the object goes. Two implementations share one interface: Windows calls on
 * wide paths, and std::filesystem with streams elsewhere. Both keep the stored path with
 * backslashes and one at the end, so a name can be appended directly, and convert it where the
 * system is called. The constructor creates the folder before any fixture is written; writing a
 * file does not create its parent folders.
 */
#include "TempFolder.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include "Utf.h"

#include <windows.h>

#include <vector>
#else
#include <filesystem>
#include <fstream>
#include <sstream>
#endif

namespace {

std::string RandomName() {
  std::random_device random;
  return "orvanta-test-" + std::to_string(random());
}

#ifdef _WIN32

// The error number is the calling thread's last one, so call this before another system call can
// replace it.
std::string ErrorText(const std::string& what, const std::string& path) {
  return what + " " + path + ": error " + std::to_string(GetLastError());
}

// The folder and all it holds; marks that refuse a delete are taken off first.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Every listing includes these two; following them would recurse into this same folder or
      // climb to its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &found));
    // The search handle is closed first, because an open one can keep the folder from going away.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would also pass for a
  // missing path.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

#else

namespace fs = std::filesystem;

fs::path Native(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return fs::path(p);
}

#endif

} // namespace

#ifdef _WIN32

TTempFolder::TTempFolder(const std::string& nameTail) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // On success the length excludes the terminator; if the buffer is too small, it is the size
  // needed, hence the upper check.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  path_ = Utf8(temp, length);
  if (path_.back() != '\\') path_ += '\\';
  path_ += RandomName() + (nameTail.empty() ? "" : "-" + nameTail) + "\\";
  MakeFolder(path_);
}

// The last backslash is cut off because RemoveTree adds its own before the wildcard and names.
TTempFolder::~TTempFolder() { RemoveTree(Wide(path_.substr(0, path_.size() - 1))); }

void TTempFolder::WriteFile(const std::string& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error(ErrorText("cannot write fixture", path));
  DWORD written = 0;
  // The leading :: selects the system function; inside this member the plain name would find the
  // member itself.
  const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != bytes.size()) throw std::runtime_error("cannot write fixture " + path);
}

std::string TTempFolder::ReadFile(const std::string& path) {
  // A file another program has just put in place may still be held by it
  // for a moment (a rename's handle): share everything, and try again for a
  // while as long as the file is there.
  const std::wstring wide = Wide(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  // Up to 50 tries, 20 ms apart: about a second in all. A missing file ends the loop at once.
  for (int i = 0; i < 50; ++i) {
    file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE || !Exists(path)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error(ErrorText("cannot read", path));
  std::string bytes;
  std::vector<char> buffer(65536);
  DWORD got = 0;
  BOOL ok;
  // Success with zero bytes means end of file, while a false result is an error, which is reported
  // after the handle is closed.
  while ((ok = ::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) && got > 0)
    bytes.append(buffer.data(), got);
  CloseHandle(file);
  if (!ok) throw std::runtime_error(ErrorText("cannot read", path));
  return bytes;
}

bool TTempFolder::Exists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TTempFolder::MakeFolder(const std::string& path) {
  // Each folder on the way, from the first after the drive's root ("C:\");
  // the ones already there are passed.
  const std::wstring wide = Wide(path);
  // For "C:\a\b" the search from index 3 finds the backslash at 4 and makes "C:\a"; the next finds
  // none, so the whole path is made and the loop ends.
  for (size_t end = wide.find(L'\\', 3);; end = wide.find(L'\\', end + 1)) {
    const std::wstring folder = wide.substr(0, end);
    // ERROR_ALREADY_EXISTS is tolerated because the folder may appear between the check and the
    // creation.
    if (!folder.empty() && !IsFolder(folder) && !CreateDirectoryW(folder.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error(ErrorText("cannot create", Utf8(folder)));
    if (end == std::wstring::npos) break;
  }
}

#else

TTempFolder::TTempFolder(const std::string& nameTail) {
  const fs::path folder = fs::temp_directory_path() / (RandomName() + (nameTail.empty() ? "" : "-" + nameTail));
  fs::create_directories(folder);
  path_ = folder.string();
  for (char& c : path_)
    if (c == '/') c = '\\';
  path_ += "\\";
}

TTempFolder::~TTempFolder() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing filesystem errors out of the
  // destructor.
  fs::remove_all(Native(path_), ignored);
}

void TTempFolder::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write fixture " + path);
}

std::string TTempFolder::ReadFile(const std::string& path) {
  std::ifstream in(Native(path), std::ios::binary);
  for (int i = 0; i < 50 && !in && fs::exists(Native(path)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    in.open(Native(path), std::ios::binary);
  }
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file makes this insertion set the fail bit on the string stream, but its text is
  // still the correct empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

bool TTempFolder::Exists(const std::string& path) { return fs::exists(Native(path)); }

void TTempFolder::MakeFolder(const std::string& path) { fs::create_directories(Native(path)); }

#endif
