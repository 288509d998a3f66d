#include "Launch.h"

#include "Strings.h"
#include "Utf.h"

#include <shellapi.h>

void LaunchGame(HWND owner, const std::string& gamePath, const std::string& params) {
  const std::string gameFolder = ExtractFilePath(gamePath);
  // No verb: the file type's default action, which runs a program.
  ShellExecuteW(owner, nullptr, Wide(gamePath).c_str(), Wide(params).c_str(), Wide(gameFolder).c_str(), SW_RESTORE);
}
