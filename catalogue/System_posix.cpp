#include "System.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

// The core composes Windows paths; on the host a backslash is a separator.
namespace {

std::string HostPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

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
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  int fd_;
};

} // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  TFd file(::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    const int err = errno;
    return {err == ENOENT || err == ENOTDIR ? TReadStatus::Missing : TReadStatus::Failed, err};
  }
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
    data.append(buffer, static_cast<size_t>(got));
  }
  return {TReadStatus::Read, 0};
}

int ReplaceFileContents(const std::string& path, const std::string& data) {
  const std::string target = HostPath(path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) return EISDIR;

  std::string temp = FolderOf(target) + ".orvanta-XXXXXX";
  TFd file(::mkstemp(&temp[0]));
  if (file.Get() < 0) return errno;

  int err = 0;
  size_t done = 0;
  while (err == 0 && done < data.size()) {
    const ssize_t put = ::write(file.Get(), data.data() + done, data.size() - done);
    if (put < 0 && errno != EINTR) err = errno;
    if (put > 0) done += static_cast<size_t>(put);
  }
  if (err == 0 && existed) ::fchmod(file.Get(), old.st_mode & 07777);
  if (err == 0 && ::fsync(file.Get()) != 0) err = errno;
  if (!file.Close() && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(temp.c_str());
  return err;
}

int CreateEmptyFile(const std::string& path) {
  TFd file(::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.Get() < 0) return errno;
  return file.Close() ? 0 : errno;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string SystemErrorMessage(int errorCode) { return std::strerror(errorCode); }

char AnsiUpperChar(char c) {
  // Windows-1251, the code page of the Russian systems the program is made for.
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
    for (int i = 'a'; i <= 'z'; ++i) t[i] = static_cast<char>(i - 32);
    for (int i = 0xE0; i <= 0xFF; ++i) t[i] = static_cast<char>(i - 32); // а..я
    const unsigned char pairs[][2] = {{0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
                                      {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1},
                                      {0xBC, 0xA3}, {0xB4, 0xA5}, {0xB8, 0xA8}, {0xBA, 0xAA},
                                      {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD}};
    for (const auto& p : pairs) t[p[0]] = static_cast<char>(p[1]);
    return t;
  }();
  return table[static_cast<unsigned char>(c)];
}
