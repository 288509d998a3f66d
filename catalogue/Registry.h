#pragma once
// The little of the Windows registry that autostart needs: open or create one
// key, and set, test and delete string values in it.

#include <windows.h>

#include <string>

class TRegistry {
public:
  // Keys are opened under root with the access given.
  explicit TRegistry(HKEY root = HKEY_CURRENT_USER, REGSAM access = KEY_ALL_ACCESS);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Opens the key, creating it (non-volatile) when missing; closes the key
  // held before. False when it cannot: then no key is held, and the reason
  // is what a later WriteString reports.
  bool OpenKey(const std::string& key); // RegCreateKeyExW
  void CloseKey();                      // RegCloseKey
  bool HasKey() const { return key_ != nullptr; }

  // Sets the value as REG_SZ, terminating zero included. Raises
  // ERegistryError ("Failed to set data for '<name>'") when it cannot, also
  // when no key is held.
  void WriteString(const std::string& name, const std::string& value); // RegSetValueExW
  // True when a query of the value succeeds.
  bool ValueExists(const std::string& name) const; // RegQueryValueExW
  bool DeleteValue(const std::string& name);       // RegDeleteValueW

private:
  HKEY root_;
  REGSAM access_;
  HKEY key_ = nullptr;
  LONG openError_ = ERROR_INVALID_HANDLE; // why no key is held
};
