/*
 * Holds at most one open registry key, on which the value calls work, and keeps the error of a
 * failed open for a later write to report.
 */
#include "Registry.h"

#include "Errors.h"
#include "Utf.h"

TRegistry::TRegistry(HKEY root, REGSAM access) : root_(root), access_(access) {}

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKey(const std::string& key) {
  CloseKey();
  HKEY opened = nullptr;
  openError_ =
      RegCreateKeyExW(root_, Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr, &opened, nullptr);
  if (openError_ != ERROR_SUCCESS) return false;
  // Stored only on success, so CloseKey never gets a handle that was not opened.
  key_ = opened;
  return true;
}

void TRegistry::CloseKey() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
  openError_ = ERROR_INVALID_HANDLE;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  LONG error = openError_;
  if (key_) {
    const std::wstring data = Wide(value);
    // The size is in bytes and counts the terminating zero: "ab" gives (2 + 1) * 2 = 6.
    error = RegSetValueExW(key_, Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  }
  if (error != ERROR_SUCCESS) throw ERegistryError(name, static_cast<int>(error));
}

bool TRegistry::ValueExists(const std::string& name) const {
  // False also when no key is held.
  return key_ && RegQueryValueExW(key_, Wide(name).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::string& name) {
  return key_ && RegDeleteValueW(key_, Wide(name).c_str()) == ERROR_SUCCESS;
}
