/*
 * Keeps settings in nested maps, from key path to value name to value. The overrides answer the
 * settings' code: a failure sets the last error and returns a status that tells which step failed,
 * and only EnsureKey among them makes a key. Store, StoreText and Fetch let a test plant and
 * inspect values without those rules.
 */
#include "memory_store.h"

#include <cstring>

#include "platform/files.h"

namespace {

int32_t Fail(uint32_t error, int32_t status) {
  SetLastErrorValue(error);
  return status;
}

}  // namespace

MemoryStore::MemoryStore() { keys_["Software"]; }

int32_t MemoryStore::EnsureKey(const char* parentPath, const char* childName) {
  if (!KeyExists(parentPath))
    return Fail(kErrorFileNotFound, kEnsureOpenParentFailed);
  // The lookup itself adds a missing key; one that exists keeps its values.
  keys_[std::string(parentPath) + '\\' + childName];
  return kStoreOk;
}

int32_t MemoryStore::ReadSetting(const char* keyPath, const char* valueName, uint32_t* type,
                                 void* data, uint32_t* size) {
  const auto key = keys_.find(keyPath);
  if (key == keys_.end())
    return Fail(kErrorFileNotFound, kSettingOpenFailed);
  const auto value = key->second.find(valueName);
  if (value == key->second.end())
    return Fail(kErrorFileNotFound, kSettingAccessFailed);
  // On entry *size is the room in data, on success the length stored. A value of 5 bytes with
  // *size at 4 fails and leaves data, type and size untouched.
  if (value->second.bytes.size() > *size)
    return Fail(kErrorMoreData, kSettingAccessFailed);
  std::memcpy(data, value->second.bytes.data(), value->second.bytes.size());
  *type = value->second.type;
  *size = static_cast<uint32_t>(value->second.bytes.size());
  return kStoreOk;
}

int32_t MemoryStore::WriteSetting(const char* keyPath, const char* valueName, uint32_t type,
                                  const void* data, uint32_t size) {
  const auto key = keys_.find(keyPath);
  if (key == keys_.end())
    return Fail(kErrorFileNotFound, kSettingOpenFailed);
  key->second[valueName] = Value{type, std::string(static_cast<const char*>(data), size)};
  return kStoreOk;
}

void MemoryStore::RemoveKey(const std::string& path) {
  // The closing separator spares siblings: removing Software\A also takes Software\A\B, but not
  // Software\AB.
  const std::string below = path + '\\';
  for (auto key = keys_.begin(); key != keys_.end();) {
    if (key->first == path || key->first.compare(0, below.size(), below) == 0)
      key = keys_.erase(key);
    else
      ++key;
  }
}

void MemoryStore::Store(const std::string& keyPath, const std::string& name, uint32_t type,
                        const std::string& bytes) {
  keys_[keyPath][name] = Value{type, bytes};
}

void MemoryStore::StoreText(const std::string& keyPath, const std::string& name,
                            const std::string& text) {
  // One byte more than the size takes in the NUL that c_str() ends with, so "ab" is stored as 3
  // bytes.
  Store(keyPath, name, kSettingText, std::string(text.c_str(), text.size() + 1));
}

std::optional<MemoryStore::Value> MemoryStore::Fetch(const std::string& keyPath,
                                                     const std::string& name) const {
  const auto key = keys_.find(keyPath);
  if (key == keys_.end())
    return std::nullopt;
  const auto value = key->second.find(name);
  if (value == key->second.end())
    return std::nullopt;
  return value->second;
}
