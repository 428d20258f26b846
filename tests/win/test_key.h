#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings.h"

// A registry key of the tests' own below HKEY_CURRENT_USER\Software, removed
// before and after every test, so that no test meets another's values and
// none touches the program's own settings. Its name holds the process id:
// test programs that run at the same time in one prefix each have their own.
// Values are set and read here with the registry API itself, not with the
// code under test.

inline const std::string& TestKeyChild() {
  static const std::string child = "KestrineTest-" + std::to_string(GetCurrentProcessId());
  return child;
}
inline const std::string& TestKeyPath() {
  static const std::string path = "Software\\" + TestKeyChild();
  return path;
}

constexpr char kTestKeyParent[] = "Software";
inline const char* const kTestKeyChild = TestKeyChild().c_str();
inline const char* const kTestKey = TestKeyPath().c_str();

class TestKey : public ::testing::Test {
 protected:
  void SetUp() override { RemoveTestKey(); }
  void TearDown() override { RemoveTestKey(); }

  static void RemoveTestKey() { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }

  static bool KeyExists(const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }

  static void MakeKey(const std::string& path) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // Stores raw bytes under the test key (made if missing).
  static void Store(const char* name, DWORD type, const std::string& bytes) {
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kTestKey, name, type, bytes.data(),
                              static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  // A text with its NUL, as the program stores it.
  static void StoreText(const char* name, const std::string& text) {
    Store(name, REG_SZ, std::string(text.c_str(), text.size() + 1));
  }

  struct Stored {
    DWORD type;
    std::string bytes;  // as stored, NUL included
  };
  static std::optional<Stored> Fetch(const char* name) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return std::nullopt;
    char data[4096];
    DWORD type;
    DWORD size = sizeof data;
    LONG code = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (code != ERROR_SUCCESS)
      return std::nullopt;
    return Stored{type, std::string(data, size)};
  }
};

// A test of the program's settings, which it keeps in the test key.
class SettingsInTestKey : public TestKey {
 protected:
  void SetUp() override {
    TestKey::SetUp();
    ASSERT_EQ(SetSettingsKey(kTestKeyParent, kTestKeyChild), 0);
  }
};
