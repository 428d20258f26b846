// ScanTextFile against the reference scanner on a file made from the input.

#include "scan_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzScanner(data, size, false);
}
