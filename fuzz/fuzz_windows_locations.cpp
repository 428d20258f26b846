// SplitPathRoot and NormalizeLocation under the path rules of Windows
// (windows_path_rules.cpp): drive and network roots, backslashes that are
// separators only as single bytes, and listed names longer than the typed
// ones. Root, rest and result go into exact 260-byte heap buffers; a class
// comes with a root and a rest that make up the location; a normalised
// result begins with the upper-cased root and fits its buffer.

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "fuzz_support.h"
#include "input/location.h"
#include "text/shift_jis.h"

namespace {

char* HeapBuffer() { return static_cast<char*>(std::malloc(kPathBufferSize)); }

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
    FUZZ_CHECK(location[0] == '\\' && location[1] == '\\');
    FUZZ_CHECK(status == kNormalizeNoShare);
  } else {
    FUZZ_CHECK(kind >= kLocationNetwork && kind <= kLocationRelative);
    FUZZ_CHECK(std::string(root) + rest == location);
    FUZZ_CHECK(kind > kLocationDrive || root[0] != '\0');
    FUZZ_CHECK(status == 0 || status == kNormalizeNotFound || status == kNormalizeTooLong);
    if (status == 0) {
      FUZZ_CHECK(std::strlen(result) < static_cast<size_t>(kPathBufferSize));
      UpperShiftJis(root);
      FUZZ_CHECK(std::strncmp(result, root, std::strlen(root)) == 0);
    }
  }

  std::free(result);
  std::free(rest);
  std::free(root);
  std::free(heapLocation);
  return 0;
}
