#pragma once
// The ANSI code page the tests run under: the system's on Windows (Wine's
// follows the locale: 1251 for ru_RU, 1252 for en_US), Windows-1251 in the
// host build.

#ifdef _WIN32
#include <windows.h>
inline unsigned AnsiCodePage() { return GetACP(); }
#else
inline unsigned AnsiCodePage() { return 1251; }
#endif
