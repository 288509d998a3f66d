#include "SingleCopy.h"

#include "Utf.h"

#include <cstdint>
#include <cstdio>

std::string RunningCopyName(const std::string& programFolder) {
  // Windows compares paths without regard to case: the folder is lower-cased
  // by the system's table, on its UTF-16 form, whatever its script. The name
  // must not hold backslashes (a mutex name would read them as a namespace)
  // and must stay short whatever the folder's length: a property name is an
  // atom (at most 255 characters) and a kernel object's name at most
  // MAX_PATH, and a folder may be longer than both. So it carries a hash of
  // the folder, over the lower-cased folder's UTF-8 bytes.
  std::wstring wide = Wide(programFolder);
  if (!wide.empty()) CharLowerBuffW(&wide[0], static_cast<DWORD>(wide.size()));
  const std::string folder = Utf8(wide);
  std::uint64_t hash = 14695981039346656037ull; // FNV-1a
  for (unsigned char c : folder) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "Orvanta.Copy.%016llx", static_cast<unsigned long long>(hash));
  return name;
}

UINT ShowRunningCopyMessage() {
  static const UINT message = RegisterWindowMessageW(L"Orvanta.ShowRunningCopy");
  return message;
}

void MarkRunningCopy(HWND window, const std::string& programFolder) {
  SetPropW(window, Wide(RunningCopyName(programFolder)).c_str(), reinterpret_cast<HANDLE>(1));
  // The hand-over comes from a new start, which may run at another
  // integrity level (one started elevated, the other not): let it in.
  ChangeWindowMessageFilterEx(window, ShowRunningCopyMessage(), MSGFLT_ALLOW, nullptr);
}

void UnmarkRunningCopy(HWND window, const std::string& programFolder) {
  RemovePropW(window, Wide(RunningCopyName(programFolder)).c_str());
}

namespace {

struct TSearch {
  std::wstring name;
  HWND found;
};

BOOL CALLBACK FindMarked(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TSearch*>(data);
  if (!GetPropW(window, search->name.c_str())) return TRUE;
  search->found = window;
  return FALSE;
}

} // namespace

HWND FindRunningCopy(const std::string& programFolder) {
  TSearch search{Wide(RunningCopyName(programFolder)), nullptr};
  EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool HandOverToRunningCopy(const std::string& programFolder) {
  const std::string name = RunningCopyName(programFolder);
  // Kept open for the whole run when this is the folder's first copy; the
  // system closes it when the process ends.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide("Local\\" + name).c_str());
  const bool another = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
  HWND running = FindRunningCopy(programFolder);
  // A copy started a moment ago may not have its window yet.
  for (int i = 0; another && !running && i < 100; ++i) {
    Sleep(100);
    running = FindRunningCopy(programFolder);
  }
  if (!running) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(running, &process);
  AllowSetForegroundWindow(process);
  PostMessageW(running, ShowRunningCopyMessage(), 0, 0);
  if (mutex) CloseHandle(mutex);
  return true;
}
