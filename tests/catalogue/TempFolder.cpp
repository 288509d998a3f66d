/*
 * Keeps a randomly named folder under the system's temporary directory and does file work on
 * backslash paths. Native converts each path before the file system sees it; Composed converts the
 * created folder's path back for path_.
 */
#include "TempFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::string& path) {
#ifdef _WIN32
  return fs::path(path);
#else
  std::string p = path;
  // Elsewhere a backslash is an ordinary name character: unconverted, "a\b" would name one file,
  // not b inside a.
  for (char& c : p)
    if (c == '\\') c = '/';
  return fs::path(p);
#endif
}

std::string Composed(const fs::path& path) {
  std::string p = path.string();
#ifndef _WIN32
  for (char& c : p)
    if (c == '/') c = '\\';
#endif
  return p;
}

} // namespace

TTempFolder::TTempFolder() {
  std::random_device random;
  const fs::path folder = fs::temp_directory_path() / ("orvanta-test-" + std::to_string(random()));
  fs::create_directories(folder);
  path_ = Composed(folder) + "\\";
}

TTempFolder::~TTempFolder() {
  // With an error code, remove_all reports file system errors here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(Native(path_), ignored);
}

void TTempFolder::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write fixture " + path);
}

std::string TTempFolder::ReadFile(const std::string& path) {
  // A file another program has just put in place may still be held by it
  // for a moment (a rename's handle): try again for a while.
  std::ifstream in(Native(path), std::ios::binary);
  // At most 50 retries, 20 ms apart, so about a second; a missing file fails at once.
  for (int i = 0; i < 50 && !in && std::filesystem::exists(Native(path)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    in.open(Native(path), std::ios::binary);
  }
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file sets only the failbit of bytes, so the result is an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

bool TTempFolder::Exists(const std::string& path) { return fs::exists(Native(path)); }

void TTempFolder::MakeFolder(const std::string& path) { fs::create_directories(Native(path)); }
