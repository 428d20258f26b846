/*
 * Runs each registry operation as a full cycle: open a key, do one step, close what was opened.
 * The class members at the end supply HKEY_CURRENT_USER and forward to the free functions, which
 * share OpenKey and Fail. No handle outlives a call, so nothing is cached between calls.
 */
#include "registry_store.h"

// Types and error codes cross between the store's constants and the registry without translation,
// so a mismatch must stop the build.
static_assert(kSettingText == REG_SZ && kSettingBytes == REG_BINARY && kSettingNumber == REG_DWORD);
static_assert(kErrorMoreData == ERROR_MORE_DATA);

namespace {

// Records the registry's code for the failed step and returns its status.
int32_t Fail(LONG code, int32_t status) {
  // Registry functions return their error code instead of setting the last-error value. Callers
  // close their handles before coming here, so that cleanup cannot overwrite the code.
  SetLastError(static_cast<DWORD>(code));
  return status;
}

// Opens existing keys only: a missing key becomes the caller's open failure and is not created.
LONG OpenKey(HKEY root, const char* path, HKEY* key) {
  return RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, key);
}

}  // namespace

int32_t EnsureKey(HKEY root, const char* parentPath, const char* childName) {
  HKEY parent;
  LONG code = OpenKey(root, parentPath, &parent);
  if (code != ERROR_SUCCESS)
    return Fail(code, kEnsureOpenParentFailed);

  char noClass[] = "";  // the call takes the class as a writable string
  HKEY child;
  DWORD disposition;  // an existing key is as good as a new one
  code = RegCreateKeyExA(parent, childName, 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, &child, &disposition);
  if (code != ERROR_SUCCESS) {
    // The result of this close is ignored, because the creation error is the one to report.
    RegCloseKey(parent);
    return Fail(code, kEnsureCreateChildFailed);
  }
  code = RegCloseKey(child);
  if (code != ERROR_SUCCESS) {
    RegCloseKey(parent);
    return Fail(code, kEnsureCloseChildFailed);
  }
  code = RegCloseKey(parent);
  if (code != ERROR_SUCCESS)
    return Fail(code, kEnsureCloseParentFailed);
  return kStoreOk;
}

int32_t ReadSetting(HKEY root, const char* keyPath, const char* valueName, DWORD* type, void* data,
                    DWORD* size) {
  HKEY key;
  LONG code = OpenKey(root, keyPath, &key);
  if (code != ERROR_SUCCESS)
    return Fail(code, kSettingOpenFailed);

  // size goes in as the capacity and comes back as the stored length. A value that is too large
  // gives ERROR_MORE_DATA, which ReadText later tells apart from a missing value.
  code = RegQueryValueExA(key, valueName, nullptr, type, static_cast<BYTE*>(data), size);
  if (code != ERROR_SUCCESS) {
    RegCloseKey(key);
    return Fail(code, kSettingAccessFailed);
  }
  code = RegCloseKey(key);
  if (code != ERROR_SUCCESS)
    return Fail(code, kSettingCloseFailed);
  return kStoreOk;
}

int32_t WriteSetting(HKEY root, const char* keyPath, const char* valueName, DWORD type,
                     const void* data, DWORD size) {
  HKEY key;
  LONG code = OpenKey(root, keyPath, &key);
  if (code != ERROR_SUCCESS)
    return Fail(code, kSettingOpenFailed);

  code = RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
  if (code != ERROR_SUCCESS) {
    RegCloseKey(key);
    return Fail(code, kSettingAccessFailed);
  }
  code = RegCloseKey(key);
  if (code != ERROR_SUCCESS)
    return Fail(code, kSettingCloseFailed);
  return kStoreOk;
}

int32_t RegistryStore::EnsureKey(const char* parentPath, const char* childName) {
  // The leading :: selects the free function; without it the name would find this member.
  return ::EnsureKey(HKEY_CURRENT_USER, parentPath, childName);
}

int32_t RegistryStore::ReadSetting(const char* keyPath, const char* valueName, uint32_t* type,
                                   void* data, uint32_t* size) {
  // DWORD and uint32_t are distinct types of equal width, so their pointers do not convert and
  // locals stand in. The caller's type and size change only on success.
  DWORD storedType = 0;
  DWORD storedSize = *size;
  const int32_t status =
      ::ReadSetting(HKEY_CURRENT_USER, keyPath, valueName, &storedType, data, &storedSize);
  if (status == kStoreOk) {
    *type = storedType;
    *size = storedSize;
  }
  return status;
}

int32_t RegistryStore::WriteSetting(const char* keyPath, const char* valueName, uint32_t type,
                                    const void* data, uint32_t size) {
  return ::WriteSetting(HKEY_CURRENT_USER, keyPath, valueName, type, data, size);
}
