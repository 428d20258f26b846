#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "setting_store.h"

// The read contract that the settings rely on, for any store: each failure
// tells its step and leaves the store's code in the last-error value, and a
// value that exactly fits is read whole with its type. keyPath holds the
// text "Eight" (8 bytes with its NUL) and no value "Nine"; missingKey does
// not exist.
inline void ExpectReadContract(SettingStore& store, const std::string& keyPath,
                               const std::string& missingKey) {
  constexpr uint32_t kUntouched = 0xDEADu;  // a last-error value no call sets
  struct Case {
    const char* what;
    const std::string& keyPath;
    const char* valueName;
    uint32_t capacity;
    int32_t status;
    uint32_t lastError;
  } cases[] = {
      {"missing key", missingKey, "Eight", 16, kSettingOpenFailed, kErrorFileNotFound},
      {"missing value", keyPath, "Nine", 16, kSettingAccessFailed, kErrorFileNotFound},
      {"one byte too small", keyPath, "Eight", 7, kSettingAccessFailed, kErrorMoreData},
      {"exactly fitting", keyPath, "Eight", 8, kStoreOk, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastErrorValue(kUntouched);
    char data[16];
    uint32_t type = 0;
    uint32_t size = c.capacity;
    EXPECT_EQ(store.ReadSetting(c.keyPath.c_str(), c.valueName, &type, data, &size), c.status);
    EXPECT_EQ(GetLastErrorValue(), c.lastError);
    if (c.status == kStoreOk) {
      EXPECT_EQ(type, kSettingText);
      EXPECT_EQ(std::string(data, size), std::string("1234567", 8));
    }
  }
}
