#include "Immutable.h"

#include "Utf.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace {

// Wine's own exports: ntdll's __wine_unix_spawnvp runs a Linux program and,
// asked to wait, returns its exit status (CreateProcess starts one too, but
// gives nothing to wait on); kernel32's wine_get_unix_file_name gives the
// Linux path of a Windows one. Looked up at run time: Windows has neither.
using TSpawn = LONG(WINAPI*)(char* const* argv, int wait);
using TUnixName = char*(CDECL*)(const wchar_t* path);

template <typename T> T Find(const wchar_t* module, const char* name) {
  // Through void (*)(), the one cast between function types GCC accepts quietly.
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(module), name)));
}

const TSpawn spawn = Find<TSpawn>(L"ntdll.dll", "__wine_unix_spawnvp");
const TUnixName unixName = Find<TUnixName>(L"kernel32.dll", "wine_get_unix_file_name");

std::string UnixPath(const std::string& windowsPath) {
  // Wine gives the Linux path in the Linux file names' own coding, UTF-8.
  char* name = unixName(Wide(windowsPath).c_str());
  if (!name) throw std::runtime_error("no Linux path for " + windowsPath);
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

bool Chattr(std::string flag, std::string unixPath) {
  std::string program = "chattr";
  std::vector<char*> argv{&program[0], &flag[0], &unixPath[0], nullptr};
  return spawn(argv.data(), TRUE) == 0;
}

} // namespace

bool TImmutable::Available() { return spawn && unixName; }

TImmutable::TImmutable(const std::string& windowsPath) {
  if (!Available()) throw std::runtime_error("chattr needs Wine");
  unixPath_ = UnixPath(windowsPath);
  if (!Chattr("+i", unixPath_)) throw std::runtime_error("chattr +i " + unixPath_ + " failed");
}

TImmutable::~TImmutable() {
  // Nothing more to do from a destructor if this fails; the folder stays.
  Chattr("-i", unixPath_);
}
