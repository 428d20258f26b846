// SplitPathRoot and NormalizeLocation under the path rules of Windows
// (windows_path_rules.cpp): drive and network roots, backslashes that are
// separators only as single bytes and slashes that separate as they do, and
// listed names longer than the typed ones. Root, rest and result go into
// exact 260-byte heap buffers; a class comes with a root and a rest that make
// up the location; a normalised result begins with the upper-cased root,
// fits its buffer and holds no slash; and the location with each slash
// written as a backslash is classed and normalised alike. A slash is one
// as a single-byte character, as a backslash is: a byte after a lead byte
// is its trail, whatever its value.

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "fuzz_support.h"
#include "input/location.h"
#include "text/shift_jis.h"

namespace {

char* HeapBuffer() { return static_cast<char*>(std::malloc(kPathBufferSize)); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void WriteSlashesAsBackslashes(char* text) {
  for (char* p = FindCharShiftJis(text, '/'); p != nullptr; p = FindCharShiftJis(p + 1, '/'))
    *p = '\\';
}

// The class and normalised form of the location with backslashes only.
struct Backslashed {
  int kind;
  int status;
  std::string result;
};

Backslashed WithBackslashes(std::string location) {
  WriteSlashesAsBackslashes(&location[0]);
  char* root = HeapBuffer();
  char* rest = HeapBuffer();
  char* result = HeapBuffer();
  Backslashed normalized{SplitPathRoot(location.c_str(), root, rest),
                         NormalizeLocation(location.c_str(), result), ""};
  if (normalized.status == 0)
    normalized.result = result;
  std::free(result);
  std::free(rest);
  std::free(root);
  return normalized;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string location = UpToNul(std::string(reinterpret_cast<const char*>(data), size));
  char* heapLocation = static_cast<char*>(std::malloc(location.size() + 1));
  std::memcpy(heapLocation, location.c_str(), location.size() + 1);
  char* root = HeapBuffer();
  char* rest = HeapBuffer();
  char* result = HeapBuffer();

  const int kind = SplitPathRoot(heapLocation, root, rest);
  const int status = NormalizeLocation(heapLocation, result);
  FUZZ_CHECK(location == heapLocation);
  if (location.empty() || location.size() >= static_cast<size_t>(kPathBufferSize)) {
    FUZZ_CHECK(kind == kSplitBadLength && status == kNormalizeBadLength);
  } else if (kind == kSplitNoShare) {
    FUZZ_CHECK(IsSeparator(location[0]) && IsSeparator(location[1]));
    FUZZ_CHECK(status == kNormalizeNoShare);
  } else {
    FUZZ_CHECK(kind >= kLocationNetwork && kind <= kLocationRelative);
    FUZZ_CHECK(std::string(root) + rest == location);
    FUZZ_CHECK(kind > kLocationDrive || root[0] != '\0');
    FUZZ_CHECK(status == 0 || status == kNormalizeNotFound || status == kNormalizeTooLong);
    if (status == 0) {
      FUZZ_CHECK(std::strlen(result) < static_cast<size_t>(kPathBufferSize));
      FUZZ_CHECK(FindCharShiftJis(result, '/') == nullptr);
      WriteSlashesAsBackslashes(root);
      UpperShiftJis(root);
      FUZZ_CHECK(std::strncmp(result, root, std::strlen(root)) == 0);
    }
  }
  const Backslashed backslashed = WithBackslashes(location);
  FUZZ_CHECK(backslashed.kind == kind && backslashed.status == status);
  FUZZ_CHECK(status != 0 || backslashed.result == result);

  std::free(result);
  std::free(rest);
  std::free(root);
  std::free(heapLocation);
  return 0;
}
