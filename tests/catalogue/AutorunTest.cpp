// Autostart and the registry class, on Wine's registry in the tests' own
// prefix. Most tests give HKEY_CURRENT_USER a fresh key of its own
// (RegOverridePredefKey), so that they start from a user without a Run key
// and never meet each other; one goes through the real key.

#include "Autorun.h"
#include "Errors.h"
#include "FreshUser.h"
#include "Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kExe = "C:\\Program Files\\Orvanta\\Orvanta.exe";

// Opens an existing key and never creates one, so Exists() tells whether the code under test has
// made it. Copying is off because a second owner would close the handle again.
class TKey {
public:
  TKey(HKEY root, const char* path) {
    if (RegOpenKeyExA(root, path, 0, KEY_READ | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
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
  std::string Bytes; // as stored, a string's terminating zero included
};

// The value as the registry holds it; Type REG_NONE when there is none.
TValue ReadValue(HKEY root, const char* key, const std::string& name) {
  TValue value;
  const TKey k(root, key);
  DWORD size = 0;
  // With no data buffer this call only reports the type and the byte count. A failure returns a
  // fresh TValue, so Type is REG_NONE whatever the call left in value.
  if (!k.Exists() || RegQueryValueExA(k.Get(), name.c_str(), nullptr, &value.Type, nullptr, &size) != ERROR_SUCCESS)
    return {};
  value.Bytes.resize(size);
  if (RegQueryValueExA(k.Get(), name.c_str(), nullptr, &value.Type, reinterpret_cast<BYTE*>(&value.Bytes[0]),
                       &size) != ERROR_SUCCESS)
    return {};
  value.Bytes.resize(size);
  return value;
}

std::vector<std::string> RunValueNames() {
  std::vector<std::string> names;
  const TKey run(HKEY_CURRENT_USER, kRun);
  // A registry value name has at most 16383 characters, so it fits together with its terminating
  // zero.
  char name[16384];
  for (DWORD i = 0;; ++i) {
    // RegEnumValueA reads the capacity here and puts back the name's length without the zero. If
    // that length were kept for the next turn, a longer name would fail and end the list early.
    DWORD length = sizeof name;
    if (!run.Exists() ||
        RegEnumValueA(run.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

// Needs a Run key that is already there and throws when it is missing, so the tests call
// AddToAutorun or RemoveFromAutorun first.
void SetRunValue(const std::string& name, const std::string& data) {
  const TKey run(HKEY_CURRENT_USER, kRun);
  // The extra byte is the terminating zero, which belongs to the stored size of a REG_SZ and which
  // Stored() also counts.
  if (!run.Exists() || RegSetValueExA(run.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                      static_cast<DWORD>(data.size() + 1)) != ERROR_SUCCESS)
    throw std::runtime_error("cannot set " + name);
}

// C:\x.exe, 8 characters, becomes 11 bytes: two quotes and a zero are added. The zero is appended
// as a char, since the literal "\0" would add nothing.
std::string Stored(const std::string& exePath) { return std::string("\"" + exePath + "\"") + '\0'; }

TEST(Autorun, AddStoresTheQuotedPathAsAString) {
  const std::string paths[] = {
      "C:\\Games\\Orvanta\\Orvanta.exe",
      "C:\\Program Files\\Orvanta\\Orvanta.exe", // unquoted, Windows would try C:\Program.exe first
      "D:\\Игры\\Orvanta 2.0\\Orvanta.exe",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const TFreshUser user;
    AddToAutorun("Orvanta", path); // creates the Run key
    const TValue value = ReadValue(HKEY_CURRENT_USER, kRun, "Orvanta");
    EXPECT_EQ(value.Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.Bytes, Stored(path));
    EXPECT_EQ(RunValueNames(), std::vector<std::string>{"Orvanta"});
  }
}

TEST(Autorun, SavingAgainLeavesOneValueWithTheLatestPath) {
  const TFreshUser user;
  AddToAutorun("Orvanta", kExe);
  AddToAutorun("Orvanta", kExe);
  EXPECT_EQ(RunValueNames(), std::vector<std::string>{"Orvanta"});
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, "Orvanta").Bytes, Stored(kExe));

  const std::string moved = "E:\\Tools\\Orvanta.exe";
  AddToAutorun("Orvanta", moved);
  EXPECT_EQ(RunValueNames(), std::vector<std::string>{"Orvanta"});
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, "Orvanta").Bytes, Stored(moved));
}

TEST(Autorun, RemoveDeletesOnlyTheValueOfThatName) {
  const TFreshUser user;
  AddToAutorun("Orvanta", kExe);
  // Holds the same data as the removed value, so a removal that matched on the path would take
  // this one too.
  SetRunValue("Other", "\"" + kExe + "\""); // the same program under another name
  // One character longer than the removed name, and the next one is shorter, so a match by prefix
  // would show.
  SetRunValue("Orvanta2", "C:\\x.exe");
  SetRunValue("Orvant", "C:\\y.exe");

  RemoveFromAutorun("Orvanta");
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, "Orvanta").Type, static_cast<DWORD>(REG_NONE));
  std::vector<std::string> left = RunValueNames();
  // The registry does not promise an order of enumeration, so the names are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Orvant", "Orvanta2", "Other"}));
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRun, "Other").Bytes, Stored(kExe));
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
  // Declared before the value is set, so the real key is tidied even when a later call throws.
  // After a normal run the value is already gone and the result of the delete is ignored.
  struct TCleanUp {
    std::string Name;
    ~TCleanUp() { RegDeleteKeyValueA(HKEY_CURRENT_USER, kRun, Name.c_str()); }
  } cleanUp{name};

  AddToAutorun(name, kExe);
  const TValue value = ReadValue(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", name);
  EXPECT_EQ(value.Type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value.Bytes, Stored(kExe));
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
  // An empty string is still a value: one zero byte is stored, so the name exists from here on.
  registry.WriteString("Name", "");
  EXPECT_TRUE(registry.ValueExists("Name"));
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Software\\Orvanta", "Name").Bytes, std::string(1, '\0'));
  EXPECT_TRUE(registry.ValueExists("NAME")); // names match without regard to case
  EXPECT_TRUE(registry.DeleteValue("Name"));
  EXPECT_FALSE(registry.ValueExists("Name"));

  // Without an open key a query quietly answers false, while a write throws.
  registry.CloseKey();
  EXPECT_FALSE(registry.HasKey());
  EXPECT_FALSE(registry.ValueExists("Name"));
  EXPECT_THROW(registry.WriteString("Name", "x"), ERegistryError);
}

} // namespace
