/*
 * Splits Shift-JIS paths by scanning forward from the start, since a byte met from the end cannot
 * be told from a trail byte; the last separator comes from repeating the search for the first.
 */
#include "platform/paths.h"

#include "platform/files.h"
#include "text/shift_jis.h"

namespace {

bool IsSeparator(char c) { return c == kPathSeparator || c == kAlternatePathSeparator; }

// The last separator of path, or null.
const char* LastSeparator(const char* path) {
  const char* last = nullptr;
  for (const char* p = FindPathSeparator(path); p != nullptr; p = FindPathSeparator(p + 1))
    last = p;
  return last;
}

}  // namespace

const char* FindPathSeparator(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsLeadByte(static_cast<unsigned char>(*p))) {
      // A lead byte cut off by the NUL ends the scan here, before ++p could step past the
      // terminator.
      if (*++p == '\0')
        break;
    } else if (IsSeparator(*p)) {
      return p;
    }
  }
  return nullptr;
}

const char* FileNameOfPath(const char* path) {
  const char* separator = LastSeparator(path);
  return separator != nullptr ? separator + 1 : path;
}

bool EndsWithSeparator(const char* path) {
  const char* separator = LastSeparator(path);
  return separator != nullptr && separator[1] == '\0';
}
