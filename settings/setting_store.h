#pragma once

#include <cstdint>

// A tree of keys holding named, typed byte values, through which every
// persisted setting passes: the registry on Windows, any store that keeps
// the same contracts elsewhere. Each call is whole by itself and keeps
// nothing open; a failure is a negative status, and the thread's last-error
// value then holds the store's own code for the step that failed:
// kErrorFileNotFound for a missing key or value, kErrorMoreData for a value
// larger than the capacity.

constexpr int32_t kStoreOk = 0;

// EnsureKey's failures, by step.
constexpr int32_t kEnsureOpenParentFailed = static_cast<int32_t>(0x80000001u);
constexpr int32_t kEnsureCreateChildFailed = static_cast<int32_t>(0x80000002u);
constexpr int32_t kEnsureCloseChildFailed = static_cast<int32_t>(0x80000003u);
constexpr int32_t kEnsureCloseParentFailed = static_cast<int32_t>(0x80000004u);

// ReadSetting's and WriteSetting's failures, by step.
constexpr int32_t kSettingOpenFailed = static_cast<int32_t>(0x80000001u);
constexpr int32_t kSettingAccessFailed = static_cast<int32_t>(0x80000002u);  // query or set
constexpr int32_t kSettingCloseFailed = static_cast<int32_t>(0x80000003u);

// The registry's code for a value larger than the buffer offered.
constexpr uint32_t kErrorMoreData = 234;

// Value types, numbered as the registry numbers them.
constexpr uint32_t kSettingText = 1;    // bytes of a text and its NUL
constexpr uint32_t kSettingBytes = 3;   // bytes as they are
constexpr uint32_t kSettingNumber = 4;  // a 32-bit number, low byte first

class SettingStore {
 public:
  // Makes sure that parentPath\childName exists; the parent is never
  // created.
  virtual int32_t EnsureKey(const char* parentPath, const char* childName) = 0;

  // Reads the value into data. On entry *size is data's capacity; on
  // success it is the number of bytes stored and *type the stored type. A
  // value larger than the capacity fails. No NUL is added.
  virtual int32_t ReadSetting(const char* keyPath, const char* valueName, uint32_t* type,
                              void* data, uint32_t* size) = 0;

  // Creates or replaces the value, type included, in an existing key.
  virtual int32_t WriteSetting(const char* keyPath, const char* valueName, uint32_t type,
                               const void* data, uint32_t size) = 0;

 protected:
  ~SettingStore() = default;
};
