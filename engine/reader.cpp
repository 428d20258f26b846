/*
 * Refills one read buffer per thread, each successful read starting it over.
 */
#include "reader.h"

thread_local ReadBuffer SharedReadBuffer;

void ResetReader() {
  SharedReadBuffer.left = 0;
  SharedReadBuffer.position = 0;
}

int RefillReader(FileHandle file) {
  uint32_t got = 0;
  // A failed read leaves position and left as they were.
  if (ReadFromFile(file, SharedReadBuffer.bytes, kReadRequestSize, &got) < 0)
    return -1;
  SharedReadBuffer.position = 0;
  SharedReadBuffer.left = got;
  return got == 0 ? 0 : 1;
}
