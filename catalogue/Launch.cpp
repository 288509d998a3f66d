#include "Launch.h"

#include "Strings.h"

#include <shellapi.h>

void LaunchGame(HWND owner, const std::string& gamePath, const std::string& params) {
  const std::string gameFolder = ExtractFilePath(gamePath);
  // No verb: the file type's default action, which runs a program.
  ShellExecuteA(owner, nullptr, gamePath.c_str(), params.c_str(), gameFolder.c_str(), SW_RESTORE);
}
