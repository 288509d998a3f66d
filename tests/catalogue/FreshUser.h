#pragma once
// For the life of the object, this process's HKEY_CURRENT_USER is a fresh
// empty key of the test's own (RegOverridePredefKey), so a test starts from
// a user with nothing set and never meets another test. A volatile key
// refuses the lasting keys beneath it.

#include "Utf.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>

class TFreshUser {
public:
  explicit TFreshUser(bool isVolatile = false) {
    static std::atomic<int> counter{0};
    name_ = Wide("Software\\OrvantaTests\\" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++counter));
    if (RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr,
                        isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_CURRENT_USER, key_) != ERROR_SUCCESS)
      throw std::runtime_error("cannot make a fresh user key");
  }
  ~TFreshUser() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, name_.c_str());
    // The shared parent, Software\OrvantaTests, stays: removed once empty, it
    // could go while another test program was making its own key below it,
    // which then failed with ERROR_KEY_DELETED (seen: the programs of both
    // code pages at once in one prefix).
  }
  TFreshUser(const TFreshUser&) = delete;
  TFreshUser& operator=(const TFreshUser&) = delete;

private:
  std::wstring name_;
  HKEY key_ = nullptr;
};
