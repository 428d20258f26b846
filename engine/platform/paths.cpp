#include "platform/paths.h"

#include "platform/files.h"
#include "text/shift_jis.h"

namespace {

// The last separator of path, or null.
const char* LastSeparator(const char* path) {
  const char* last = nullptr;
  for (const char* p = FindCharShiftJis(path, kPathSeparator); p != nullptr;
       p = FindCharShiftJis(p + 1, kPathSeparator))
    last = p;
  return last;
}

}  // namespace

const char* FileNameOfPath(const char* path) {
  const char* separator = LastSeparator(path);
  return separator != nullptr ? separator + 1 : path;
}

bool EndsWithSeparator(const char* path) {
  const char* separator = LastSeparator(path);
  return separator != nullptr && separator[1] == '\0';
}
