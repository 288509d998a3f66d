// A stand-in for hl.exe: it writes how it was started to launch.txt beside
// its own executable and ends. The file is UTF-8 without a byte-order mark,
// each line ended by LF alone. The lines: the command line as the process
// received it (GetCommandLineW), the working folder (GetCurrentDirectoryW,
// without a final backslash unless it is a drive's root), the show command of
// its start-up information (-1 when none was given), then each argument after
// the program name as the C runtime splits the wide command line.
//
// While a file named hold lies beside it, it waits (up to 20 s) before it
// writes: a test can see that its starter did not wait for it.
//
// The text goes to a temporary file first and is then renamed, so a test
// that waits for launch.txt never reads half of it.

#include "Utf.h"

#include <windows.h>

#include <string>
#include <vector>

// The C runtime's own split of the wide command line, as a wmain program
// receives its arguments (msvcrt: the startup of a Unicode program calls it).
extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards,
                                      int* startInfo);

namespace {


bool WriteWholeFile(const std::wstring& path, const std::string& text) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == text.size();
}

// A path the system gives into a buffer: grown until it fits.
template <typename TGet> std::wstring GrowingBuffer(TGet get) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = get(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2 > length + 1 ? buffer.size() * 2 : length + 1);
  }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::wstring folder = GrowingBuffer([](wchar_t* b, DWORD n) { return GetModuleFileNameW(nullptr, b, n); });
  if (folder.empty()) return 1;
  folder.erase(folder.find_last_of(L'\\') + 1);

  // GetCurrentDirectoryW gives the length with its terminating zero when the buffer is short.
  const std::wstring current = GrowingBuffer([](wchar_t* b, DWORD n) { return GetCurrentDirectoryW(n, b); });
  if (current.empty()) return 1;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;

  std::string text = Utf8(GetCommandLineW()) + "\n" + Utf8(current) + "\n" + std::to_string(show) + "\n";
  int argc = 0;
  wchar_t** argv = nullptr;
  wchar_t** env = nullptr;
  int startInfo = 0;
  if (__wgetmainargs(&argc, &argv, &env, 0, &startInfo) < 0 || !argv) return 1;
  for (int i = 1; i < argc; ++i) text += Utf8(argv[i]) + "\n";

  const std::wstring hold = folder + L"hold";
  for (int i = 0; i < 1000 && GetFileAttributesW(hold.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);

  const std::wstring temp = folder + L"launch.tmp";
  if (!WriteWholeFile(temp, text)) return 1;
  return MoveFileExW(temp.c_str(), (folder + L"launch.txt").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
