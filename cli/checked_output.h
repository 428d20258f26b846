#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "hit_sink.h"

// A stream whose every write is checked. After the first failure nothing
// more is written, and the failure stays for the caller to report. On a
// scanner thread of the pool it writes to the text of the file's hits,
// which the walk's thread writes out in turn.
class CheckedOutput {
 public:
  explicit CheckedOutput(std::FILE* stream) : stream_(stream) {}
  explicit CheckedOutput(PrintedText* text) : stream_(nullptr), text_(text) {}

  // false once a write has failed, this one or one before.
  bool Write(const char* bytes, size_t size);
  bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
  // Writes out what the stream buffers; false when that fails.
  bool Flush();

  bool failed() const { return failed_; }
  // The errno value of the failure, 0 when the system gave none.
  int error() const { return error_; }

 private:
  bool Fail();

  std::FILE* stream_;
  PrintedText* text_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
};
