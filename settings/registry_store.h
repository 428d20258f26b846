#pragma once

#include <windows.h>

#include <cstdint>

// The three registry primitives through which every setting passes. Each
// call opens what it needs and closes it again before it returns; a failure
// is a negative status, and the thread's last-error value then holds the
// registry's own error code for the step that failed.

constexpr int32_t STORE_OK = 0;

// EnsureKey's failures, by step.
constexpr int32_t ENSURE_OPEN_PARENT_FAILED = static_cast<int32_t>(0x80000001u);
constexpr int32_t ENSURE_CREATE_CHILD_FAILED = static_cast<int32_t>(0x80000002u);
constexpr int32_t ENSURE_CLOSE_CHILD_FAILED = static_cast<int32_t>(0x80000003u);
constexpr int32_t ENSURE_CLOSE_PARENT_FAILED = static_cast<int32_t>(0x80000004u);

// ReadSetting's and WriteSetting's failures, by step.
constexpr int32_t SETTING_OPEN_FAILED = static_cast<int32_t>(0x80000001u);
constexpr int32_t SETTING_ACCESS_FAILED = static_cast<int32_t>(0x80000002u);  // query or set
constexpr int32_t SETTING_CLOSE_FAILED = static_cast<int32_t>(0x80000003u);

// Makes sure that root\parentPath\childName exists; the parent is never
// created.
int32_t EnsureKey(HKEY root, const char* parentPath, const char* childName);

// Reads the value into data. On entry *size is data's capacity; on success
// it is the number of bytes stored and *type the stored type. A value larger
// than the capacity fails. No NUL is added.
int32_t ReadSetting(HKEY root, const char* keyPath, const char* valueName, DWORD* type,
                    void* data, DWORD* size);

// Creates or replaces the value, type included, in an existing key.
int32_t WriteSetting(HKEY root, const char* keyPath, const char* valueName, DWORD type,
                     const void* data, DWORD size);
