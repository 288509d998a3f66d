#pragma once
// Makes a file or folder unwritable for a test, as a read-only file or a
// protected folder is on Windows: under Wine we run as root, and root writes
// through the read-only attribute, so the test sets the Linux immutable flag
// (chattr +i) instead. Wine starts Linux programs, so chattr runs from here.
// The guard clears the flag again however the test ends.

#include <string>

class TImmutable {
public:
  explicit TImmutable(const std::string& windowsPath);
  ~TImmutable();
  TImmutable(const TImmutable&) = delete;
  TImmutable& operator=(const TImmutable&) = delete;

private:
  std::string unixPath_;
};
