#include "registry_store.h"

namespace {

// Records the registry's code for the failed step and returns its status.
int32_t Fail(LONG code, int32_t status) {
  SetLastError(static_cast<DWORD>(code));
  return status;
}

LONG OpenKey(HKEY root, const char* path, HKEY* key) {
  return RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, key);
}

}  // namespace

int32_t EnsureKey(HKEY root, const char* parentPath, const char* childName) {
  HKEY parent;
  LONG code = OpenKey(root, parentPath, &parent);
  if (code != ERROR_SUCCESS) return Fail(code, ENSURE_OPEN_PARENT_FAILED);

  char noClass[] = "";  // the call takes the class as a writable string
  HKEY child;
  DWORD disposition;  // an existing key is as good as a new one
  code = RegCreateKeyExA(parent, childName, 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, &child, &disposition);
  if (code != ERROR_SUCCESS) {
    RegCloseKey(parent);
    return Fail(code, ENSURE_CREATE_CHILD_FAILED);
  }
  code = RegCloseKey(child);
  if (code != ERROR_SUCCESS) {
    RegCloseKey(parent);
    return Fail(code, ENSURE_CLOSE_CHILD_FAILED);
  }
  code = RegCloseKey(parent);
  if (code != ERROR_SUCCESS) return Fail(code, ENSURE_CLOSE_PARENT_FAILED);
  return STORE_OK;
}

int32_t ReadSetting(HKEY root, const char* keyPath, const char* valueName, DWORD* type,
                    void* data, DWORD* size) {
  HKEY key;
  LONG code = OpenKey(root, keyPath, &key);
  if (code != ERROR_SUCCESS) return Fail(code, SETTING_OPEN_FAILED);

  code = RegQueryValueExA(key, valueName, nullptr, type, static_cast<BYTE*>(data), size);
  if (code != ERROR_SUCCESS) {
    RegCloseKey(key);
    return Fail(code, SETTING_ACCESS_FAILED);
  }
  code = RegCloseKey(key);
  if (code != ERROR_SUCCESS) return Fail(code, SETTING_CLOSE_FAILED);
  return STORE_OK;
}

int32_t WriteSetting(HKEY root, const char* keyPath, const char* valueName, DWORD type,
                     const void* data, DWORD size) {
  HKEY key;
  LONG code = OpenKey(root, keyPath, &key);
  if (code != ERROR_SUCCESS) return Fail(code, SETTING_OPEN_FAILED);

  code = RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
  if (code != ERROR_SUCCESS) {
    RegCloseKey(key);
    return Fail(code, SETTING_ACCESS_FAILED);
  }
  code = RegCloseKey(key);
  if (code != ERROR_SUCCESS) return Fail(code, SETTING_CLOSE_FAILED);
  return STORE_OK;
}
