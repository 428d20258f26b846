// The path rules of Windows for fuzzing SplitPathRoot and NormalizeLocation
// natively: backslash and slash separators, drive and network roots, and a file
// system in which every looked-up name exists and is listed with a longer
// name (as a short name has a long one), so that the guards of the result's
// buffer are reached. Only what location.cpp needs of files.h is here.

#include <cstring>

#include "platform/files.h"
#include "platform/paths.h"

const char kPathSeparator = '\\';
const char kAlternatePathSeparator = '/';
const bool kHasDriveAndNetworkRoots = true;

namespace {

thread_local uint32_t LastErrorValue = 0;

constexpr char kLongerBy[] = "~LISTED";

// The last component of a lookup path: after its last single-byte backslash
// or slash.
const char* LastComponent(const char* path) {
  const char* last = path;
  for (const char* p = FindPathSeparator(path); p != nullptr; p = FindPathSeparator(p + 1))
    last = p + 1;
  return last;
}

}  // namespace

uint32_t GetLastErrorValue() { return LastErrorValue; }

void SetLastErrorValue(uint32_t error) { LastErrorValue = error; }

ListingHandle StartListing(const char* pattern, ListedEntry* entry) {
  const char* name = LastComponent(pattern);
  // A name the file system could not hold is not there.
  if (std::strlen(name) + sizeof kLongerBy > sizeof entry->name) {
    LastErrorValue = kErrorFileNotFound;
    return kNoListing;
  }
  std::strcpy(entry->name, name);
  std::strcat(entry->name, kLongerBy);
  return 1;
}

void CloseListing(ListingHandle) {}
