/*
 * Empties the buffer into the text or the stream and keeps the first failure: PassOn runs before
 * anything else is written and refuses once failed_ is set.
 */
#include "checked_output.h"

#include <cerrno>

bool CheckedOutput::WriteAround(const char* bytes, size_t size) {
  if (!PassOn())
    return false;
  // PassOn has emptied the buffer, so size alone decides: exactly 64 KiB is still buffered, more
  // goes straight out.
  if (size > kBufferSize)
    return WriteOut(bytes, size);
  std::memcpy(buffer_, bytes, size);
  used_ = size;
  return true;
}

bool CheckedOutput::Flush() {
  if (!PassOn())
    return false;
  if (text_ != nullptr)
    return true;
  // Cleared so that Fail cannot record a stale errno from an earlier call.
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)
    return Fail();
  return true;
}

bool CheckedOutput::PassOn() {
  if (failed_)
    return false;
  const size_t size = used_;
  used_ = 0;
  return size == 0 || WriteOut(buffer_, size);
}

bool CheckedOutput::WriteOut(const char* bytes, size_t size) {
  if (text_ != nullptr) {
    text_->Append(bytes, size);
    return true;
  }
  errno = 0;
  if (std::fwrite(bytes, 1, size, stream_) != size)
    return Fail();
  return true;
}

bool CheckedOutput::Fail() {
  failed_ = true;
  error_ = errno;
  return false;
}
