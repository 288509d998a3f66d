// Autostart and the registry class, on Wine's registry in the tests' own
// prefix. Most tests give HKEY_CURRENT_USER a fresh key of its own
// (RegOverridePredefKey), so that they start from a user without a Run key
// and never meet each other; one goes through the real key.

#include "Autorun.h"
#include "Errors.h"
#include "FreshUser.h"
#include "Registry.h"
#include "Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kExe = "C:\\Program Files\\Orvanta\\Orvanta.exe";

class TKey {
public:
  TKey(HKEY root, const char* path) {
    if (RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~TKey() {
    if (key_) RegCloseKey(key_);
  }
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;
  bool Exists() const { return key_ != nullptr; }
  HKEY Get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

struct TValue {
  DWORD Type = REG_NONE;
  // The UTF-16 units as stored, a string's terminating zero included, in UTF-8.
  std::string Text;
};

// The value as the registry holds it; Type REG_NONE when there is none.
TValue ReadValue(HKEY root, const char* key, const std::string& name) {
  TValue value;
  const TKey k(root, key);
  const std::wstring wideName = Wide(name);
  DWORD size = 0;
  if (!k.Exists() ||
      RegQueryValueExW(k.Get(), wideName.c_str(), nullptr, &value.Type, nullptr, &size) != ERROR_SUCCESS)
    return {};
  std::wstring units(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(k.Get(), wideName.c_str(), nullptr, &value.Type, reinterpret_cast<BYTE*>(&units[0]),
                       &size) != ERROR_SUCCESS)
    return {};
  EXPECT_EQ(size % sizeof(wchar_t), 0u) << "a string value of an odd number of bytes";
  value.Text = Utf8(units.data(), size / sizeof(wchar_t));
  return value;
}

std::vector<std::string> RunValueNames() {
  std::vector<std::string> names;
  const TKey run(HKEY_CURRENT_USER, kRun);
  wchar_t name[16384]; // the longest value name, and its zero
  for (DWORD i = 0;; ++i) {
    DWORD length = 16384; // in characters
    if (!run.Exists() ||
        RegEnumValueW(run.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.push_back(Utf8(name, length));
  }
  return names;
}

void SetRunValue(const std::string& name, const std::string& data) {
  const TKey run(HKEY_CURRENT_USER, kRun);
  const std::wstring wide = Wide(data);
  if (!run.Exists() ||
      RegSetValueExW(run.Get(), Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                     static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
    throw std::runtime_error("cannot set " + name);
}

// C:\x.exe, 8 characters, becomes 11 bytes: two quotes and a zero are added. The zero is appended
// as a char, since the literal "\0" would add nothing.
std::string Stored(const std::string& exePath) { return std::string("\"" + exePath + "\"") + '\0'; }

TEST(Autorun, AddStoresTheQuotedPathAsAString) {
  const std::string paths[] = {
      "C:\\Games\\Orvanta\\Orvanta.exe",
      "C:\\Program Files\\Orvanta\\Orvanta.exe", // unquoted, Windows would try C:\Program.exe first
      // Letters the ANSI code page may lack are stored as they are.
      "D:\\Игры\\Orvanta 2.0\\Orvanta.exe",
      "D:\\游戏\\Orvanta.exe",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const TFreshUser user;
    AddToAutorun("Orvanta", path); // creates the Run key
    const TValue value = ReadValue(HKEY_CURRENT_USER, kRun, "Orvanta");
    EXPECT_EQ(value.Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.Text, Stored(path));
    EXPECT_EQ(RunValueNames(), std::vector<std::string>{"Orvanta"});
  }
}

TEST(Autorun, SavingAgainLeavesOneValueWithTheLatestPath) {
  const TFreshUser user;
  AddToAutorun("Orvanta", kExe);
  AddToAutorun("Orvanta", kExe);
  EXPECT_EQ(RunValueNames(), std::vector<std::string>{"Orvanta"});
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, "Orvanta").Text, Stored(kExe));

  const std::string moved = "E:\\Tools\\Orvanta.exe";
  AddToAutorun("Orvanta", moved);
  EXPECT_EQ(RunValueNames(), std::vector<std::string>{"Orvanta"});
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, "Orvanta").Text, Stored(moved));
}

TEST(Autorun, RemoveDeletesOnlyTheValueOfThatName) {
  const TFreshUser user;
  AddToAutorun("Orvanta", kExe);
  SetRunValue("Other", "\"" + kExe + "\""); // the same program under another name
  SetRunValue("Orvanta2", "C:\\x.exe");
  SetRunValue("Orvant", "C:\\y.exe");

  RemoveFromAutorun("Orvanta");
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, "Orvanta").Type, static_cast<DWORD>(REG_NONE));
  std::vector<std::string> left = RunValueNames();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Orvant", "Orvanta2", "Other"}));
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, "Other").Text, Stored(kExe));
}

TEST(Autorun, RemovingAMissingValueIsNoErrorAndCreatesTheRunKey) {
  const TFreshUser user;
  ASSERT_FALSE(TKey(HKEY_CURRENT_USER, kRun).Exists());
  EXPECT_NO_THROW(RemoveFromAutorun("Orvanta"));
  EXPECT_TRUE(TKey(HKEY_CURRENT_USER, kRun).Exists());
  EXPECT_TRUE(RunValueNames().empty());

  SetRunValue("Other", "C:\\x.exe");
  EXPECT_NO_THROW(RemoveFromAutorun("Orvanta"));
  EXPECT_EQ(RunValueNames(), std::vector<std::string>{"Other"});
}

TEST(Autorun, AValueThatCannotBeSetRaisesFailedToSetData) {
  const TFreshUser user(true); // the Run key cannot be created
  try {
    AddToAutorun("Orvanta", kExe);
    // FAIL records the failure and leaves the test, so the checks after the catch run only when
    // the error was raised.
    FAIL() << "no error raised";
  } catch (const ERegistryError& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to set data for 'Orvanta'");
    // The code is that of the failed key creation under a volatile root, although the message
    // speaks of setting data.
    EXPECT_EQ(e.ErrorCode(), ERROR_CHILD_MUST_BE_VOLATILE);
  }
  EXPECT_FALSE(TKey(HKEY_CURRENT_USER, kRun).Exists());
  EXPECT_NO_THROW(RemoveFromAutorun("Orvanta")); // nothing to remove, silently
}

TEST(Autorun, GoesThroughTheCurrentUsersRunKey) {
  // The real key of this prefix, under a name of this test's own.
  const std::string name = "Orvanta test " + std::to_string(GetCurrentProcessId());
  struct TCleanUp {
    std::string Name;
    ~TCleanUp() { RegDeleteKeyValueW(HKEY_CURRENT_USER, Wide(kRun).c_str(), Wide(Name).c_str()); }
  } cleanUp{name};

  AddToAutorun(name, kExe);
  const TValue value = ReadValue(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", name);
  EXPECT_EQ(value.Type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value.Text, Stored(kExe));
  RemoveFromAutorun(name);
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, name).Type, static_cast<DWORD>(REG_NONE));
}

TEST(Registry, AKeyOpenedForReadingRefusesToSetAValue) {
  const TFreshUser user;
  TRegistry registry(HKEY_CURRENT_USER, KEY_READ);
  // The fresh user has no such key, so OpenKey has to create it even when asked for read access.
  // KEY_READ holds no right to set values, hence ERROR_ACCESS_DENIED below.
  ASSERT_TRUE(registry.OpenKey("Software\\Orvanta"));
  try {
    registry.WriteString("HLPath", "C:\\hl.exe");
    FAIL() << "no error raised";
  } catch (const ERegistryError& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to set data for 'HLPath'");
    EXPECT_EQ(e.ErrorCode(), ERROR_ACCESS_DENIED);
  }
  EXPECT_FALSE(registry.ValueExists("HLPath"));
}

TEST(Registry, SetsTestsAndDeletesValues) {
  const TFreshUser user;
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey("Software\\Orvanta"));
  EXPECT_FALSE(registry.ValueExists("Name"));
  EXPECT_FALSE(registry.DeleteValue("Name"));
  registry.WriteString("Name", "");
  EXPECT_TRUE(registry.ValueExists("Name"));
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Software\\Orvanta", "Name").Text, std::string(1, '\0'));
  EXPECT_TRUE(registry.ValueExists("NAME")); // names match without regard to case
  EXPECT_TRUE(registry.DeleteValue("Name"));
  EXPECT_FALSE(registry.ValueExists("Name"));

  registry.CloseKey();
  EXPECT_FALSE(registry.HasKey());
  EXPECT_FALSE(registry.ValueExists("Name"));
  EXPECT_THROW(registry.WriteString("Name", "x"), ERegistryError);
}

} // namespace
