#pragma once
// The record of one modification and the reader of its descriptor.

#include "Strings.h"

#include <string>

struct TModInfo {
  std::string Name;     // the descriptor's last "game" value, untrimmed inside its quotes
  std::string Version;  // the descriptor's last "version" value
  std::string Folder;   // the folder's own name, the word after " -game "
  std::string IconFile; // the folder's game.ico, or else the game path
};

// Reads folderPath\liblist.gam, in the encoding its bytes show (see
// TextCoding.h). folderPath has no trailing backslash. A descriptor that
// cannot be opened or read raises EInOutError.
TModInfo LoadModInfo(const std::string& folderPath, const std::string& gamePath);

// Sets Name and Version from a descriptor's text (UTF-8), as LoadModInfo
// reads it.
void ReadDescriptorText(const std::string& text, TModInfo& mod);
