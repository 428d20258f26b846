#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "scan/hit_sink.h"

// A stream whose every write is checked. After the first failure nothing
// more is written, and the failure stays for the caller to report. On a
// scanner thread of the pool it writes to the text of the file's hits,
// which the walk's thread writes out in turn.
//
// What is written is gathered in one buffer of its own and passed on when
// the buffer fills, at Flush, and at EndLine when lines go out one by one:
// always into the text, and into a stream that shows on a terminal.
class CheckedOutput {
 public:
  explicit CheckedOutput(std::FILE* stream, bool lineByLine = false)
      : stream_(stream), lineByLine_(lineByLine) {}
  explicit CheckedOutput(PrintedText* text) : stream_(nullptr), text_(text), lineByLine_(true) {}
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;

  // false once a write has failed, this one or one before.
  bool Write(const char* bytes, size_t size) {
    if (failed_ || size > kBufferSize - used_)
      return WriteAround(bytes, size);
    std::memcpy(buffer_ + used_, bytes, size);
    used_ += size;
    return true;
  }
  bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
  bool Put(char byte) { return Write(&byte, 1); }
  // Room in the buffer for size bytes, a few at most, to be written in
  // place and then taken with Take; nullptr once a write has failed.
  char* Room(size_t size) {
    if (failed_ || (size > kBufferSize - used_ && !PassOn()))
      return nullptr;
    return buffer_ + used_;
  }
  void Take(size_t size) { used_ += size; }
  // A line of output is complete.
  bool EndLine() { return lineByLine_ ? PassOn() : !failed_; }
  // Writes out what is buffered, and what the stream buffers; false when
  // that fails.
  bool Flush();

  bool failed() const { return failed_; }
  // The errno value of the failure, 0 when the system gave none.
  int error() const { return error_; }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;

  // Write when the bytes do not fit into what is left of the buffer.
  bool WriteAround(const char* bytes, size_t size);
  // Writes out what is buffered.
  bool PassOn();
  bool WriteOut(const char* bytes, size_t size);
  bool Fail();

  std::FILE* stream_;
  PrintedText* text_ = nullptr;
  bool lineByLine_;
  bool failed_ = false;
  int error_ = 0;
  size_t used_ = 0;
  char buffer_[kBufferSize];
};
