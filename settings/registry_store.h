#pragma once

#include <windows.h>

#include <cstdint>

#include "setting_store.h"

// The three registry primitives through which every setting passes. Each
// call opens what it needs and closes it again before it returns; a failure
// is a negative status of setting_store.h, and the thread's last-error value
// then holds the registry's own error code for the step that failed.

// Makes sure that root\parentPath\childName exists; the parent is never
// created.
int32_t EnsureKey(HKEY root, const char* parentPath, const char* childName);

// Reads the value into data. On entry *size is data's capacity; on success
// it is the number of bytes stored and *type the stored type. A value larger
// than the capacity fails. No NUL is added.
int32_t ReadSetting(HKEY root, const char* keyPath, const char* valueName, DWORD* type, void* data,
                    DWORD* size);

// Creates or replaces the value, type included, in an existing key.
int32_t WriteSetting(HKEY root, const char* keyPath, const char* valueName, DWORD type,
                     const void* data, DWORD size);

// The primitives as a store, below HKEY_CURRENT_USER.
class RegistryStore final : public SettingStore {
 public:
  int32_t EnsureKey(const char* parentPath, const char* childName) override;
  int32_t ReadSetting(const char* keyPath, const char* valueName, uint32_t* type, void* data,
                      uint32_t* size) override;
  int32_t WriteSetting(const char* keyPath, const char* valueName, uint32_t type, const void* data,
                       uint32_t size) override;
};
