#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/charset_posix.h"
#include "platform/files.h"
#include "text/unicode_text.h"

// A POSIX open shares the file with every other program: a plain read-only
// open serves, and a file that another program holds open is read as it
// stands.
//
// The engine's paths are Shift-JIS, as under the ANSI functions of Windows;
// the system's names are UTF-8. Each call converts them: a path without a
// UTF-8 form is not found, and a listed name gets a "?" for each character
// (or stray byte) without a Shift-JIS form and is marked as lost, since as a
// path it would name no file, or another one that is really called so.

const char kPathSeparator = '/';
const char kAlternatePathSeparator = '/';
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
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    default:
      // Bit 29 marks application-defined codes, so no errno is read as a
      // Windows code of the same number.
      return static_cast<uint32_t>(error) | 0x20000000u;
  }
}

void SetLastErrorFromErrno() { LastErrorValue = ErrorFromErrno(errno); }

// A path of the engine as the system names it.
class SystemPath {
 public:
  explicit SystemPath(const char* path) : path_(path) {
    if (IsAsciiText(path))
      return;
    path_ =
        ConvertCharset("UTF-8", "CP932", path, &converted_, nullptr) ? converted_.c_str() : nullptr;
  }
  SystemPath(const SystemPath&) = delete;
  SystemPath& operator=(const SystemPath&) = delete;

  // nullptr when the path has no UTF-8 form.
  const char* get() const { return path_; }

 private:
  const char* path_;
  std::string converted_;
};

// A name the system listed, as the engine names it; *lost when some of it
// has no Shift-JIS form.
std::string EngineName(const char* name, bool* lost) {
  std::string converted;
  if (!ConvertCharset("CP932", "UTF-8", name, &converted, lost)) {
    *lost = true;  // no converter at all
    return std::string(std::strlen(name), '?');
  }
  return converted;
}

}  // namespace

// The scheduler here has no priorities within a program alone: a nicer
// thread would give way to every other program too.
void YieldToProgramThreads() {}

uint32_t GetLastErrorValue() { return LastErrorValue; }

void SetLastErrorValue(uint32_t error) { LastErrorValue = error; }

namespace {

// Reads the status of what the handle reads; false when that is no regular
// file, as a name can come to name a FIFO or device between its examination
// and its open.
bool ReadRegularFileStatus(int fd, struct stat* status) {
  return ::fstat(fd, status) == 0 && S_ISREG(status->st_mode);
}

// Whether the status of an open regular file tells that it holds no byte:
// size 0 on a file system that lives on a device. The file systems without
// one (proc, sys, FUSE, network and memory ones, which have device major
// 0) may give size 0 to a file that reads as text, so theirs are read.
bool HoldsNoByte(const struct stat& status) {
  return status.st_size == 0 && major(status.st_dev) != 0;
}

// Reads the status of what path names, through links; false with the
// last-error value set.
bool StatPath(const SystemPath& path, struct stat* status) {
  if (path.get() == nullptr) {
    LastErrorValue = kErrorFileNotFound;
    return false;
  }
  if (::stat(path.get(), status) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace

// The walk has seen a regular file by the path's status; the open must not
// wait should a FIFO have taken its place since, and the handle shows what
// was opened. The handle keeps O_NONBLOCK: for a regular file, the only kind
// it is left open on, reads wait as usual.
//
// Nothing keeps another program out, so the excluded file is recognised by
// the handle's own status, with no look at the path before.
FileHandle OpenFileUnlessExcluded(const char* path, const FileIdentity* excluded, bool* wasExcluded,
                                  bool* knownEmpty) {
  *wasExcluded = false;
  *knownEmpty = false;
  const SystemPath systemPath(path);
  if (systemPath.get() == nullptr) {
    LastErrorValue = kErrorFileNotFound;
    return kNoFile;
  }
  const int fd = ::open(systemPath.get(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    SetLastErrorFromErrno();
    return kNoFile;
  }
  struct stat status;
  if (!ReadRegularFileStatus(fd, &status)) {
    ::close(fd);
    LastErrorValue = kErrorAccessDenied;
    return kNoFile;
  }
  if (excluded != nullptr && IdentityOf(status) == *excluded) {
    ::close(fd);
    *wasExcluded = true;
    return kNoFile;
  }
  *knownEmpty = HoldsNoByte(status);
  return fd;
}

FileHandle OpenFileForReading(const char* path) {
  bool wasExcluded = false, knownEmpty = false;
  return OpenFileUnlessExcluded(path, nullptr, &wasExcluded, &knownEmpty);
}

int ReadFileIdentity(FileHandle file, FileIdentity* identity) {
  struct stat status;
  if (!ReadRegularFileStatus(static_cast<int>(file), &status))
    return -1;
  *identity = IdentityOf(status);
  return 0;
}

FileHandle StandardOutputHandle() { return STDOUT_FILENO; }

FileHandle StandardInputHandle() { return STDIN_FILENO; }

int ReadPathIdentity(const char* path, FileIdentity* identity) {
  struct stat status;
  if (!StatPath(SystemPath(path), &status))
    return -1;
  *identity = IdentityOf(status);
  return 0;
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

int ReadPathAttributes(const char* path, PathAttributes* attributes) {
  struct stat status;
  if (!StatPath(SystemPath(path), &status))
    return -1;
  attributes->kind = S_ISDIR(status.st_mode)   ? PathKind::Folder
                     : S_ISREG(status.st_mode) ? PathKind::File
                                               : PathKind::Special;
  attributes->identity = IdentityOf(status);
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
  // The pattern is "*", as a walk lists a folder: no name needs matching.
  bool matchesAll;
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
  listing->matchesAll = std::strcmp(listing->matchPattern, "*") == 0;
  const SystemPath systemFolder(folder);
  if (systemFolder.get() == nullptr) {
    delete listing;
    LastErrorValue = kErrorPathNotFound;
    return nullptr;
  }
  listing->folder = ::opendir(systemFolder.get());
  if (listing->folder == nullptr) {
    // A folder that is missing is a missing path, not an empty listing.
    const int error = errno;
    LastErrorValue =
        error == ENOENT || error == ENOTDIR ? kErrorPathNotFound : ErrorFromErrno(error);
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
    bool lost = false;
    const std::string name = EngineName(found->d_name, &lost);
    const bool matches =
        listing->matchesAll || ::fnmatch(listing->matchPattern, name.c_str(), FNM_NOESCAPE) == 0;
    if (!matches)
      continue;
    if (name.size() >= sizeof entry->name) {
      LastErrorValue = kErrorFilenameTooLong;
      return -1;
    }
    std::memcpy(entry->name, name.c_str(), name.size() + 1);
    entry->nameLost = lost;
    entry->regularFile = found->d_type == DT_REG;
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
