#pragma once
// Starting with Windows: one REG_SZ value under the current user's Run key,
// named by the application title.

#include <string>

extern const char* const kRunKey; // under HKEY_CURRENT_USER

// Sets the value to the executable's full path in double quotes: Windows
// reads a Run value as a command line, and an unquoted path with blanks
// (C:\Program Files\...) could start another program. Creates the Run key
// when missing. Raises ERegistryError when the value cannot be set.
void AddToAutorun(const std::string& valueName, const std::string& exePath);

// Deletes the value of that name, if there is one, and no other; the Run key
// is created when missing. Reports nothing.
void RemoveFromAutorun(const std::string& valueName);
