#include "System.h"

#include "Utf.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <dirent.h>
#include <new>
#include <vector>

// The core composes Windows paths; on the host a backslash is a separator.
namespace {

std::string HostPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The result keeps its final slash, so a name can be appended directly: "a/b.ini" gives "a/". A
// bare name gives ".", which can be opened as a folder but has no slash to append to.
std::string FolderOf(const std::string& hostPath) {
  const auto pos = hostPath.rfind('/');
  return pos == std::string::npos ? std::string(".") : hostPath.substr(0, pos + 1);
}

class TFd {
public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  // The descriptor is forgotten before it is closed, so the destructor cannot close the same
  // number again after the system has reused it. The result matters after writing, since close may
  // be the call that reports a write error. Call it only while a descriptor is held.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  int fd_;
};

size_t g_stallAfter = 0; // SimulateStalledWritesForTests

// Writes all of data; 0 or an error code, also when a write takes nothing.
int WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    size_t chunk = data.size() - done;
    ssize_t put = 0;
    // With a limit of 10 and 25 bytes of data, the first pass writes 10 bytes. The second takes
    // this branch, leaves put at 0 and ends in EIO below.
    if (g_stallAfter != 0 && done >= g_stallAfter) {
      errno = 0; // a device that takes nothing and says nothing
    } else {
      if (g_stallAfter != 0) chunk = std::min(chunk, g_stallAfter - done);
      put = ::write(fd, data.data() + done, chunk);
    }
    // An interrupted write took nothing, so done is unchanged and the same bytes are tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno != 0 ? errno : EIO;
    if (put == 0) return EIO;
    done += static_cast<size_t>(put);
  }
  return 0;
}

const char kTempMark[] = ".orvanta-";
const char kTempEnd[] = ".tmp";
constexpr size_t kTempDigits = 6; // mkstemps' six characters

// "<file name>.orvanta-XXXXXX.tmp", six letters or digits.
bool IsOwnTempName(const std::string& name, const std::string& fileName) {
  const std::string mark = fileName + kTempMark;
  const size_t end = sizeof kTempEnd - 1;
  // For "a.ini" the mark has 14 characters, so only names of 14 + 6 + 4 = 24 pass. This check
  // comes first because the comparisons and the loop below rely on that length.
  if (name.size() != mark.size() + kTempDigits + end) return false;
  if (name.compare(0, mark.size(), mark) != 0 || name.compare(name.size() - end, end, kTempEnd) != 0) return false;
  for (size_t i = mark.size(); i < mark.size() + kTempDigits; ++i)
    if (!isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Names are gathered first and removed after the folder is closed, so the listing does not change
// while it is being read. Failures are ignored: a leftover that stays does not stop the save.
void RemoveStaleTemps(const std::string& target) {
  const std::string folder = FolderOf(target);
  const auto slash = target.rfind('/');
  const std::string fileName = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir))
    if (IsOwnTempName(entry->d_name, fileName)) stale.push_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& name : stale) {
    const std::string full = (slash == std::string::npos ? std::string() : folder) + name;
    struct stat st {};
    // lstat does not follow links, so a link or folder that happens to bear such a name is left
    // alone.
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
  }
}

} // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  TFd file(::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    const int err = errno;
    return {err == ENOENT || err == ENOTDIR ? TReadStatus::Missing : TReadStatus::Failed, err};
  }
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0) return {TReadStatus::Failed, errno};
  // Opening a folder read-only succeeds on POSIX, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) return {TReadStatus::Failed, EISDIR};
  if (static_cast<unsigned long long>(st.st_size) > kLargestWholeFile) return {TReadStatus::Failed, EFBIG};
  try {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        data.clear();
        return {TReadStatus::Failed, err};
      }
      if (got == 0) break;
      // The size is checked again while reading, because the file may grow after fstat. On this
      // and the other failures data is left empty, never partly filled.
      if (data.size() + static_cast<size_t>(got) > kLargestWholeFile) {
        data.clear();
        return {TReadStatus::Failed, EFBIG};
      }
      data.append(buffer, static_cast<size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    data.clear();
    data.shrink_to_fit();
    return {TReadStatus::Failed, ENOMEM};
  }
  return {TReadStatus::Read, 0};
}

int ReplaceFileContents(const std::string& path, const std::string& data, std::string* kept) {
  if (kept) kept->clear();
  const std::string target = HostPath(path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) return EISDIR;
  RemoveStaleTemps(target);

  std::string temp = target + kTempMark + "XXXXXX" + kTempEnd;
  // The last argument is the length of ".tmp", which tells mkstemps where the six X's end. It
  // overwrites them in temp, which from then on names the real file. Being in the target's folder,
  // the file can be renamed without crossing file systems.
  TFd file(::mkstemps(&temp[0], static_cast<int>(sizeof kTempEnd - 1)));
  if (file.Get() < 0) return errno != 0 ? errno : EIO;

  int err = WriteAll(file.Get(), data);
  // mkstemps creates the file with mode 0600, so without this a save would narrow the permissions
  // of an existing file.
  if (err == 0 && existed) ::fchmod(file.Get(), old.st_mode & 07777);
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (err == 0 && ::fsync(file.Get()) != 0) err = errno;
  // Close stands first in the condition so that it runs even after an earlier error, and that
  // earlier error is the one kept.
  if (!file.Close() && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno != 0 ? errno : EIO;
  if (err != 0) ::unlink(temp.c_str());
  return err;
}

// Nothing here holds files without sharing deletion: a replace is never
// refused for that, and no save waits.
TSaveAction::TSaveAction() = default;
TSaveAction::~TSaveAction() = default;
unsigned long HeldFileWaitsForTests() { return 0; }

void SimulateStalledWritesForTests(size_t bytes) { g_stallAfter = bytes; }

int CreateEmptyFile(const std::string& path) {
  TFd file(::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.Get() < 0) return errno;
  return file.Close() ? 0 : errno;
}

// A link is judged by what it points to, so a broken one gives false.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string SystemErrorMessage(int errorCode) { return std::strerror(errorCode); }

namespace {

// Upper case of the scripts the host's tests use: ASCII, Latin-1, Greek and
// Cyrillic. Windows' own table, which covers every script, serves the
// Windows builds.
char16_t UpperUnit(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
    return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

} // namespace

bool SameTextFolded(const std::string& a, const std::string& b) {
  const std::u16string ua = Utf8ToUtf16(a), ub = Utf8ToUtf16(b);
  if (ua.size() != ub.size()) return false;
  for (size_t i = 0; i < ua.size(); ++i)
    if (UpperUnit(ua[i]) != UpperUnit(ub[i])) return false;
  return true;
}

namespace {

// Windows-1251, the code page of the Russian systems the program is made for:
// the characters of the bytes 0x80 to 0xFF (0x98 has none and stands for itself).
const char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

} // namespace

std::string Utf8FromAnsi(const std::string& ansi) {
  std::u16string units;
  units.reserve(ansi.size());
  for (const char c : ansi) {
    const auto byte = static_cast<unsigned char>(c);
    units.push_back(byte < 0x80 ? static_cast<char16_t>(byte) : kUpperHalf[byte - 0x80]);
  }
  return Utf16ToUtf8(units);
}

bool AnsiFromUtf8(const std::string& utf8, std::string& ansi) {
  static const std::vector<short> fromUnicode = [] {
    std::vector<short> table(65536, -1);
    for (int i = 0; i < 0x80; ++i) table[static_cast<size_t>(i)] = static_cast<short>(i);
    for (int i = 0; i < 128; ++i) table[kUpperHalf[i]] = static_cast<short>(0x80 + i);
    return table;
  }();
  ansi.clear();
  for (const char16_t unit : Utf8ToUtf16(utf8)) {
    if (fromUnicode[unit] < 0) return false;
    ansi.push_back(static_cast<char>(fromUnicode[unit]));
  }
  return true;
}
