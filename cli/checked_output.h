#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A stream whose every write is checked. After the first failure nothing
// more is written, and the failure stays for the caller to report.
class CheckedOutput {
 public:
  explicit CheckedOutput(std::FILE* stream) : stream_(stream) {}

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
  bool failed_ = false;
  int error_ = 0;
};
