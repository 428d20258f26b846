/*
 * Both queries find the last separator by scanning forward, because a byte searched from the end
 * could be the trail half of a character.
 */
#include "paths.h"

#include "files.h"
#include "sjis.h"

namespace {

// The last separator of path, or null.
const char* LastSeparator(const char* path) {
  const char* last = nullptr;
  for (const char* p = FindCharSjis(path, kPathSeparator); p != nullptr;
       p = FindCharSjis(p + 1, kPathSeparator))
    last = p;
  return last;
}

}  // namespace

const char* FileNameOfPath(const char* path) {
  const char* separator = LastSeparator(path);
  // For a path ending in a separator this is the empty string, not null.
  return separator != nullptr ? separator + 1 : path;
}

bool EndsWithSeparator(const char* path) {
  const char* separator = LastSeparator(path);
  return separator != nullptr && separator[1] == '\0';
}
