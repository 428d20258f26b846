#pragma once

#include <cstring>
#include <string>

#include "search_options.h"

// What a scanner works out from the search strings is the same for every
// file of a search, and for many files too costly to redo for each: each
// thread keeps the last preparation, with the options, strings and KindMaps
// it was made from.
template <typename Prepared>
class PreparedStrings {
 public:
  // The kept preparation when it was made from these options, strings and
  // KindMaps (kindMaps may be nullptr), else nullptr.
  const Prepared* Find(SearchOptions options, int count, const char* const* strings,
                       const char* const* kindMaps) {
    MakeKey(options, count, strings, kindMaps, &probe_);
    return kept_ && probe_ == key_ ? &prepared_ : nullptr;
  }

  // Keeps prepared, made from what the last Find was given.
  void Keep(const Prepared& prepared) {
    key_.swap(probe_);
    prepared_ = prepared;
    kept_ = true;
  }

 private:
  static void MakeKey(SearchOptions options, int count, const char* const* strings,
                      const char* const* kindMaps, std::string* key) {
    key->assign(reinterpret_cast<const char*>(&options), sizeof options);
    key->append(reinterpret_cast<const char*>(&count), sizeof count);
    for (int i = 0; i < count; ++i) {
      const size_t length = std::strlen(strings[i]) + 1;  // the NUL ends each one
      key->append(strings[i], length);
      if (kindMaps != nullptr)
        key->append(kindMaps[i], length);
    }
  }

  std::string key_;
  std::string probe_;
  bool kept_ = false;
  Prepared prepared_;
};
