#pragma once

#include <map>
#include <optional>
#include <string>

#include "setting_store.h"

// A store of keys and values in memory with the registry's contracts: the
// settings' rules run against it on every platform. It starts with the key
// "Software", as a user's hive does. Keys are named by their whole path.
class MemoryStore final : public SettingStore {
 public:
  MemoryStore();

  int32_t EnsureKey(const char* parentPath, const char* childName) override;
  int32_t ReadSetting(const char* keyPath, const char* valueName, uint32_t* type, void* data,
                      uint32_t* size) override;
  int32_t WriteSetting(const char* keyPath, const char* valueName, uint32_t type, const void* data,
                       uint32_t size) override;

  struct Value {
    uint32_t type;
    std::string bytes;  // as stored, a text's NUL included
  };

  bool KeyExists(const std::string& path) const { return keys_.count(path) != 0; }
  // Removes the key with the keys below it.
  void RemoveKey(const std::string& path);
  // Stores raw bytes, making the key if it is missing.
  void Store(const std::string& keyPath, const std::string& name, uint32_t type,
             const std::string& bytes);
  // A text with its NUL, as the program stores it.
  void StoreText(const std::string& keyPath, const std::string& name, const std::string& text);
  std::optional<Value> Fetch(const std::string& keyPath, const std::string& name) const;

 private:
  std::map<std::string, std::map<std::string, Value>> keys_;
};
