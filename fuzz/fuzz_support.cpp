/*
 * Hands out a fuzz input's bytes front to back and writes inputs to a per-process scratch file.
 * Reads share the position at_, which never passes size_, so call order decides which bytes each
 * gets. A failed check aborts without running destructors, leaving the scratch file behind.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

void FuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

uint8_t FuzzInput::Byte() { return at_ < size_ ? data_[at_++] : 0; }

std::string FuzzInput::Piece(size_t limit) {
  size_t wanted = Byte();
  if (limit > 0xFF)
    wanted |= static_cast<size_t>(Byte()) << 8;
  // The + 1 lets a piece reach limit itself: with limit 64, byte 66 gives 66 % 65 = 1.
  wanted %= limit + 1;
  const size_t length = wanted < size_ - at_ ? wanted : size_ - at_;
  std::string piece(reinterpret_cast<const char*>(data_ + at_), length);
  at_ += length;
  return piece;
}

std::string FuzzInput::Rest() {
  std::string rest(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
  at_ = size_;
  return rest;
}

// Without a NUL, find returns npos and substr keeps everything.
std::string UpToNul(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

ScratchFile::ScratchFile() {
  // /dev/shm keeps a write per input off the disk where it is there.
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  path_ = std::string(folder) + "/kestrine-fuzz-" + std::to_string(getpid());
}

ScratchFile::~ScratchFile() { unlink(path_.c_str()); }

void ScratchFile::Write(const std::string& bytes) {
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FUZZ_CHECK(fd >= 0);
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop resumes at done.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<size_t>(n);
  }
  close(fd);
}
