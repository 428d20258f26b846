#pragma once

#include <cstdint>

#include "platform/files.h"

// The scanners' read buffer, one per thread: one file at a time is read
// through it, in requests of kReadRequestSize bytes. The scanners take a
// whole request at a time; ReadByte serves callers that want single bytes.
constexpr uint32_t kReadRequestSize = 64 * 1024;

struct ReadBuffer {
  unsigned char bytes[kReadRequestSize];
  uint32_t left;      // bytes not yet taken
  uint32_t position;  // index of the next byte
};

// This thread's buffer, made at its first use unless one was lent;
// nullptr when memory ran out.
ReadBuffer* ThreadReadBuffer();

// Makes buffer, which the caller keeps while the thread scans, this
// thread's; nullptr gives the thread its own again.
void LendReadBuffer(ReadBuffer* buffer);

// Empties this thread's read buffer.
void ResetReader();

// Refills the empty buffer from file: 1 when bytes came, 0 at the end of the
// file, -1 when the read failed.
int RefillReader(FileHandle file);

// Fills the empty buffer from file, reading until it is full or the file
// ends, as a pipe gives its bytes in pieces: then takes it all as
// TakeReadBlock does.
int FillReadBlock(FileHandle file, const unsigned char** bytes, uint32_t* count);

// Whether the file goes on past offset, where its position stands: one
// byte more is read and the position put back. True when that cannot be
// told, as for a file that cannot seek.
bool FileGoesOnPast(FileHandle file, int64_t offset);

// The next byte of file: 1 and the byte, 0 at the end of the file, -1 when
// the read fails.
inline int ReadByte(FileHandle file, unsigned char* byte) {
  ReadBuffer* const buffer = ThreadReadBuffer();
  if (buffer == nullptr)
    return -1;
  if (buffer->left == 0) {
    const int refilled = RefillReader(file);
    if (refilled <= 0)
      return refilled;
  }
  *byte = buffer->bytes[buffer->position++];
  --buffer->left;
  return 1;
}

// Takes every byte left in the buffer, refilling it first when it is empty:
// 1 with *bytes and *count (at least 1), 0 at the end of the file, -1 when
// the read fails.
inline int TakeReadBlock(FileHandle file, const unsigned char** bytes, uint32_t* count) {
  ReadBuffer* const buffer = ThreadReadBuffer();
  if (buffer == nullptr)
    return -1;
  if (buffer->left == 0) {
    const int refilled = RefillReader(file);
    if (refilled <= 0)
      return refilled;
  }
  *bytes = buffer->bytes + buffer->position;
  *count = buffer->left;
  buffer->position += buffer->left;
  buffer->left = 0;
  return 1;
}
