// SplitPathRoot on locations of any length, also far past 260 bytes: root and
// rest go into exact 260-byte heap buffers, a class comes with a root and a
// rest that make up the location, and a refusal carries its code.

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "fuzz_support.h"
#include "input/location.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string location = UpToNul(std::string(reinterpret_cast<const char*>(data), size));
  char* heapLocation = static_cast<char*>(std::malloc(location.size() + 1));
  std::memcpy(heapLocation, location.c_str(), location.size() + 1);
  char* root = static_cast<char*>(std::malloc(kPathBufferSize));
  char* rest = static_cast<char*>(std::malloc(kPathBufferSize));

  const int result = SplitPathRoot(heapLocation, root, rest);
  FUZZ_CHECK(location == heapLocation);  // the location is not changed
  if (location.empty() || location.size() >= static_cast<size_t>(kPathBufferSize)) {
    FUZZ_CHECK(result == kSplitBadLength);
    FUZZ_CHECK(GetLastErrorValue() == kErrorInvalidParameter);
  } else if (result < 0) {
    FUZZ_CHECK(result == kSplitNoShare && kHasDriveAndNetworkRoots);
  } else {
    FUZZ_CHECK(result >= kLocationNetwork && result <= kLocationRelative);
    FUZZ_CHECK(kHasDriveAndNetworkRoots || result >= kLocationRootRelative);
    FUZZ_CHECK(std::string(root) + rest == location);
    if (result >= kLocationRootRelative)
      FUZZ_CHECK(root[0] == '\0');
    if (result == kLocationRootRelative)
      FUZZ_CHECK(location[0] == kPathSeparator);
  }

  std::free(rest);
  std::free(root);
  std::free(heapLocation);
  return 0;
}
