// A stand-in for hl.exe: it writes how it was started to launch.txt beside
// its own executable and ends. The lines: the command line as the process
// received it, the working folder, the show command of its start-up
// information (-1 when none was given), then each argument after the program
// name as the C runtime splits the command line.
//
// While a file named hold lies beside it, it waits (up to 20 s) before it
// writes: a test can see that its starter did not wait for it.
//
// The text goes to a temporary file first and is then renamed, so a test
// that waits for launch.txt never reads half of it.

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

bool WriteWholeFile(const std::string& path, const std::string& text) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == text.size();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char exe[MAX_PATH];
  const DWORD exeLength = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (exeLength == 0 || exeLength >= MAX_PATH) return 1;
  std::string folder(exe, exeLength);
  folder.erase(folder.find_last_of('\\') + 1);

  char current[MAX_PATH];
  const DWORD currentLength = GetCurrentDirectoryA(MAX_PATH, current);
  if (currentLength == 0 || currentLength >= MAX_PATH) return 1;

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;

  std::string text = std::string(GetCommandLineA()) + "\n" + std::string(current, currentLength) + "\n" +
                     std::to_string(show) + "\n";
  for (int i = 1; i < __argc; ++i) text += std::string(__argv[i]) + "\n";

  const std::string hold = folder + "hold";
  for (int i = 0; i < 1000 && GetFileAttributesA(hold.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);

  const std::string temp = folder + "launch.tmp";
  if (!WriteWholeFile(temp, text)) return 1;
  return MoveFileExA(temp.c_str(), (folder + "launch.txt").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
