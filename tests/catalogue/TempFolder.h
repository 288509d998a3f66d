#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
// Paths are UTF-8, given with backslashes, as the program composes them; the
// Windows build goes through the system's wide functions, so a name may hold
// any letters (Cyrillic, Chinese...), and the host build takes a backslash
// as a separator.

#include <string>

class TTempFolder {
public:
  // nameTail, when given, ends the folder's own name: a test can ask for a
  // folder whose name holds letters of its choice.
  explicit TTempFolder(const std::string& nameTail = std::string());
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder, ending with a backslash.
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

  // Helpers for fixtures: write bytes, read them back, make a sub-folder
  // (and the folders above it that are missing). They raise
  // std::runtime_error when they cannot.
  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);
  static bool Exists(const std::string& path);
  static void MakeFolder(const std::string& path);

private:
  std::string path_;
};
