#pragma once
// Makes a file or folder unwritable for a test, as a read-only file or a
// protected folder is on Windows: under Wine we run as root, and root writes
// through the read-only attribute, so the test sets the Linux immutable flag
// (chattr +i) instead. The guard clears the flag again however the test ends.

#include <string>

class TImmutable {
public:
  explicit TImmutable(const std::string& windowsPath);
  ~TImmutable();
  TImmutable(const TImmutable&) = delete;
  TImmutable& operator=(const TImmutable&) = delete;

  // Whether this runs under Wine, where Linux programs can be started.
  static bool Available();

private:
  std::string unixPath_;
};
