#include "scan/reader.h"

#include <memory>
#include <new>

namespace {

// Made on the heap: the static storage of a thread is small. The buffer in
// use is a plain pointer, so that a thread that is lent one never registers
// the destructor of a buffer of its own, which the C library cannot do
// when memory has run out.
thread_local ReadBuffer* ThreadBuffer = nullptr;
thread_local std::unique_ptr<ReadBuffer> OwnBuffer;

}  // namespace

ReadBuffer* ThreadReadBuffer() {
  if (ThreadBuffer == nullptr) {
    OwnBuffer.reset(new (std::nothrow) ReadBuffer());
    ThreadBuffer = OwnBuffer.get();
  }
  return ThreadBuffer;
}

void LendReadBuffer(ReadBuffer* buffer) { ThreadBuffer = buffer; }

void ResetReader() {
  if (ReadBuffer* const buffer = ThreadReadBuffer()) {
    buffer->left = 0;
    buffer->position = 0;
  }
}

bool FileGoesOnPast(FileHandle file, int64_t offset) {
  if (SeekFile(file, offset) < 0)
    return true;
  unsigned char byte;
  uint32_t got = 0;
  const bool ended = ReadFromFile(file, &byte, 1, &got) == 0 && got == 0;
  return SeekFile(file, offset) < 0 || !ended;
}

int RefillReader(FileHandle file) {
  ReadBuffer* const buffer = ThreadReadBuffer();
  uint32_t got = 0;
  if (buffer == nullptr || ReadFromFile(file, buffer->bytes, kReadRequestSize, &got) < 0)
    return -1;
  buffer->position = 0;
  buffer->left = got;
  return got == 0 ? 0 : 1;
}

int FillReadBlock(FileHandle file, const unsigned char** bytes, uint32_t* count) {
  ReadBuffer* const buffer = ThreadReadBuffer();
  if (buffer == nullptr)
    return -1;
  uint32_t filled = 0;
  for (uint32_t got = 1; got != 0 && filled < kReadRequestSize; filled += got)
    if (ReadFromFile(file, buffer->bytes + filled, kReadRequestSize - filled, &got) < 0)
      return -1;
  buffer->position = filled;
  buffer->left = 0;
  *bytes = buffer->bytes;
  *count = filled;
  return filled == 0 ? 0 : 1;
}
