#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "files.h"

// POSIX has no exclusive open: a plain read-only open serves, and a file that
// another program holds open is searched all the same.

const char kPathSeparator = '/';
const bool kHasDriveAndNetworkRoots = false;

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

int ReadPathAttributes(const char* path, bool* isFolder) {
  struct stat status;
  if (::stat(path, &status) != 0) {
    SetLastErrorFromErrno();
    return -1;
  }
  *isFolder = S_ISDIR(status.st_mode);
  return 0;
}

namespace {

// The wildcards of a listing are "*" and "?" only: a "[" is matched as
// itself, and with FNM_NOESCAPE so is a backslash (the trail byte of ソ).
// Each byte grows to at most three.
constexpr size_t kMatchPatternSize = 3 * kListedNameSize;

struct PosixListing {
  DIR* folder;
  char matchPattern[kMatchPatternSize];
};

bool EscapeForMatch(const char* name, char* out) {
  size_t used = 0;
  for (const char* p = name; *p != '\0'; ++p) {
    const bool bracket = *p == '[';
    if (used + (bracket ? 3 : 1) >= kMatchPatternSize)
      return false;
    if (bracket) {
      std::memcpy(out + used, "[[]", 3);
      used += 3;
    } else {
      out[used++] = *p;
    }
  }
  out[used] = '\0';
  return true;
}

// Splits pattern into its folder ("." when it has none) and its last
// component; false when the folder does not fit.
bool SplitPattern(const char* pattern, char (&folder)[kListedNameSize], const char** name) {
  const char* lastSeparator = std::strrchr(pattern, kPathSeparator);
  if (lastSeparator == nullptr) {
    std::strcpy(folder, ".");
    *name = pattern;
    return true;
  }
  // The root folder keeps its separator.
  const size_t length = lastSeparator == pattern ? 1 : lastSeparator - pattern;
  if (length >= sizeof folder)
    return false;
  std::memcpy(folder, pattern, length);
  folder[length] = '\0';
  *name = lastSeparator + 1;
  return true;
}

PosixListing* OpenListing(const char* pattern) {
  char folder[kListedNameSize];
  const char* name = nullptr;
  if (!SplitPattern(pattern, folder, &name)) {
    LastErrorValue = kErrorFilenameTooLong;
    return nullptr;
  }
  PosixListing* listing = new (std::nothrow) PosixListing;
  if (listing == nullptr) {
    LastErrorValue = ErrorFromErrno(ENOMEM);
    return nullptr;
  }
  if (!EscapeForMatch(name, listing->matchPattern)) {
    delete listing;
    LastErrorValue = kErrorFilenameTooLong;
    return nullptr;
  }
  listing->folder = ::opendir(folder);
  if (listing->folder == nullptr) {
    // A folder that is missing is a missing path, not an empty listing.
    const int error = errno;
    LastErrorValue = error == ENOENT || error == ENOTDIR ? kErrorPathNotFound : ErrorFromErrno(error);
    delete listing;
    return nullptr;
  }
  return listing;
}

// The next entry that matches; -1 with kErrorNoMoreFiles at the end.
int ReadMatchingEntry(PosixListing* listing, ListedEntry* entry) {
  for (;;) {
    errno = 0;
    const dirent* found = ::readdir(listing->folder);
    if (found == nullptr) {
      LastErrorValue = errno == 0 ? kErrorNoMoreFiles : ErrorFromErrno(errno);
      return -1;
    }
    if (::fnmatch(listing->matchPattern, found->d_name, FNM_NOESCAPE) != 0)
      continue;
    const size_t length = std::strlen(found->d_name);
    if (length >= sizeof entry->name) {
      LastErrorValue = kErrorFilenameTooLong;
      return -1;
    }
    std::memcpy(entry->name, found->d_name, length + 1);
    return 0;
  }
}

PosixListing* ToListing(ListingHandle listing) { return reinterpret_cast<PosixListing*>(listing); }

}  // namespace

ListingHandle StartListing(const char* pattern, ListedEntry* entry) {
  PosixListing* listing = OpenListing(pattern);
  if (listing == nullptr)
    return kNoListing;
  if (ReadMatchingEntry(listing, entry) != 0) {
    if (LastErrorValue == kErrorNoMoreFiles)
      LastErrorValue = kErrorFileNotFound;
    ::closedir(listing->folder);
    delete listing;
    return kNoListing;
  }
  return reinterpret_cast<ListingHandle>(listing);
}

int NextListedEntry(ListingHandle listing, ListedEntry* entry) {
  return ReadMatchingEntry(ToListing(listing), entry);
}

void CloseListing(ListingHandle listing) {
  PosixListing* open = ToListing(listing);
  ::closedir(open->folder);
  delete open;
}
