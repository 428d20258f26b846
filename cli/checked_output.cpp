#include "checked_output.h"

#include <cerrno>

bool CheckedOutput::Write(const char* bytes, size_t size) {
  if (failed_)
    return false;
  errno = 0;
  if (std::fwrite(bytes, 1, size, stream_) != size)
    return Fail();
  return true;
}

bool CheckedOutput::Flush() {
  if (failed_)
    return false;
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)
    return Fail();
  return true;
}

bool CheckedOutput::Fail() {
  failed_ = true;
  error_ = errno;
  return false;
}
