#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files.h"

// POSIX has no exclusive open: a plain read-only open serves, and a file that
// another program holds open is searched all the same.

const char kPathSeparator = '/';

namespace {

thread_local uint32_t LastErrorValue = 0;

uint32_t ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
      return kErrorAccessDenied;
    default:
      // Bit 29 marks application-defined codes, so no errno is read as a
      // Windows code of the same number.
      return static_cast<uint32_t>(error) | 0x20000000u;
  }
}

void SetLastErrorFromErrno() { LastErrorValue = ErrorFromErrno(errno); }

}  // namespace

uint32_t GetLastErrorValue() { return LastErrorValue; }

void SetLastErrorValue(uint32_t error) { LastErrorValue = error; }

FileHandle OpenFileExclusive(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno();
    return kNoFile;
  }
  return fd;
}

int ReadFromFile(FileHandle file, void* buffer, uint32_t capacity, uint32_t* got) {
  ssize_t n;
  do {
    n = ::read(static_cast<int>(file), buffer, capacity);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    SetLastErrorFromErrno();
    return -1;
  }
  *got = static_cast<uint32_t>(n);
  return 0;
}

int SeekFile(FileHandle file, int64_t offset) {
  if (::lseek(static_cast<int>(file), static_cast<off_t>(offset), SEEK_SET) < 0) {
    SetLastErrorFromErrno();
    return -1;
  }
  return 0;
}

void CloseFile(FileHandle file) { ::close(static_cast<int>(file)); }
