#pragma once
// The icon that stands for a file: its first icon (index 0), as the shell's
// ExtractIconW gives it from an executable, a library or an icon file.

#include <windows.h>

#include <string>

// The caller destroys the icon. Null when the file is missing or has none.
HICON ExtractFirstIcon(const std::string& path);

// The same icon for a display scale: the frame nearest to size pixels, at
// its own size (a small frame is not stretched). Null as above.
HICON ExtractFirstIcon(const std::string& path, int size);

// One of the program's own icon resources, its frame nearest to size; the
// caller destroys it.
HICON LoadOwnIcon(int id, int size);
