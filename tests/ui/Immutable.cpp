#include "Immutable.h"

#include <windows.h>

#include <stdexcept>

namespace {

std::string UnixPath(const std::string& windowsPath) {
  // Wine's kernel32 tells where a Windows path lies on the Linux side.
  using TGetUnixName = char*(CDECL*)(const WCHAR*);
  const auto getUnixName = reinterpret_cast<TGetUnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!getUnixName) throw std::runtime_error("not running under Wine");
  std::wstring wide(windowsPath.size() + 1, L'\0');
  wide.resize(static_cast<size_t>(
      MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, &wide[0], static_cast<int>(wide.size())) - 1));
  char* unixName = getUnixName(wide.c_str());
  if (!unixName) throw std::runtime_error("no Linux path for " + windowsPath);
  std::string result = unixName;
  HeapFree(GetProcessHeap(), 0, unixName);
  return result;
}

// Runs chattr and waits for it: the shell leaves chattr's exit code in a
// file, as Wine gives no exit code for a Linux process.
void Chattr(const std::string& flag, const std::string& unixPath) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char marker[MAX_PATH];
  GetTempFileNameA(temp, "chattr", 0, marker);
  DeleteFileA(marker);
  std::string command = "/bin/sh -c \"chattr " + flag + " '" + unixPath + "'; echo $? > '" + UnixPath(marker) + "'\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    throw std::runtime_error("cannot start chattr: " + std::to_string(GetLastError()));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 500; ++i) { // up to 10 s
    char code[8] = {};
    HANDLE file = CreateFileA(marker, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD got = 0;
      ReadFile(file, code, sizeof code - 1, &got, nullptr);
      CloseHandle(file);
      if (got > 0 && code[got - 1] == '\n') {
        DeleteFileA(marker);
        if (code[0] != '0') throw std::runtime_error("chattr " + flag + " failed on " + unixPath);
        return;
      }
    }
    Sleep(20);
  }
  throw std::runtime_error("chattr did not finish");
}

} // namespace

TImmutable::TImmutable(const std::string& windowsPath) : unixPath_(UnixPath(windowsPath)) {
  Chattr("+i", unixPath_);
}

TImmutable::~TImmutable() {
  try {
    Chattr("-i", unixPath_);
  } catch (...) {
    // Nothing more to do from a destructor; the temp folder stays behind.
  }
}
