#pragma once
// The icon that stands for a file: its first icon (index 0), as the shell's
// ExtractIconA gives it from an executable, a library or an icon file.

#include <windows.h>

#include <string>

// The caller destroys the icon. Null when the file is missing or has none.
HICON ExtractFirstIcon(const std::string& path);
