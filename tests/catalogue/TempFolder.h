#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
// Paths are given with backslashes, as the program composes them; the host
// build takes a backslash as a separator.

#include <string>

class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder, ending with a backslash.
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

  // Helpers for fixtures: write bytes, read them back, make a sub-folder.
  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);
  static bool Exists(const std::string& path);
  static void MakeFolder(const std::string& path);

private:
  std::string path_;
};
