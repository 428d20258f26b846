#pragma once

#include <cstdint>

// The platform's file services, as the engine needs them. The build links
// exactly one implementation: files_win32.cpp or files_posix.cpp. Paths and
// names are Shift-JIS, as the ANSI functions of Windows take and give them;
// each implementation speaks to its system in the system's own naming.

using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

// The byte that separates the components of a path.
extern const char kPathSeparator;
// A second byte that separates them as well: "/", which Windows takes for
// "\\"; on POSIX the separator itself.
extern const char kAlternatePathSeparator;
// Whether paths may begin with a drive (C:) or a network name
// (\\server\share); where they cannot, such a beginning is plain text.
extern const bool kHasDriveAndNetworkRoots;

// Error codes of the thread's last-error value, in the Windows numbering on
// every platform.
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
// The process, or the system, has no file descriptor or handle left.
constexpr uint32_t kErrorTooManyOpenFiles = 4;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorNoMoreFiles = 18;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorFilenameTooLong = 206;

// Puts the calling thread, one scanner of many, behind the program's own
// threads: the window's, which must stay quick to answer while every core
// scans, and the search's, which gives out the hits in order. On Windows
// below normal priority; the POSIX builds leave the thread as it is.
void YieldToProgramThreads();

uint32_t GetLastErrorValue();
void SetLastErrorValue(uint32_t error);

// Opens an existing regular file for reading only, sharing it with other
// programs for reading, writing and deletion: a file that a logger or an
// editor holds open is read as it stands, and one name of a file can be read
// while another is. Only a file that another program holds open without
// sharing its reading fails to open (kErrorSharingViolation). Nothing else is
// ever read and the open never waits: a FIFO, socket or device, or a name
// that the system takes for a device, fails, with kErrorAccessDenied once it
// is open. Callers that walk a tree look at ReadPathAttributes first, so that
// no device is opened at all. kNoFile on failure.
FileHandle OpenFileForReading(const char* path);

// Which file or folder a path or handle reaches, whatever the name: the
// device and file number, or on Windows the volume serial and file index.
struct FileIdentity {
  uint64_t volume;
  uint64_t index;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

// Opens path as OpenFileForReading does, unless it reaches the file *excluded
// (nullptr: none is): then nothing stays open, the result is kNoFile and
// *wasExcluded is true. It is recognised even while another program holds
// the file open without sharing it. *knownEmpty is true when the system has
// told, in what the open asked anyway, that the file held no byte as it
// opened: it need not be read.
FileHandle OpenFileUnlessExcluded(const char* path, const FileIdentity* excluded, bool* wasExcluded,
                                  bool* knownEmpty);

// Reads the identity of an open regular file. 0, or -1 when it cannot be
// read or the handle is no regular file.
int ReadFileIdentity(FileHandle file, FileIdentity* identity);

// Reads the identity of what path names, through links, without opening
// its content: it succeeds while another program holds the file. 0 or -1.
int ReadPathIdentity(const char* path, FileIdentity* identity);

// The program's standard output and input, as handles of this layer; never
// closed.
FileHandle StandardOutputHandle();
FileHandle StandardInputHandle();

// Reads up to capacity bytes; *got is 0 at the end of the file, or of a
// pipe that its writer closed. 0 on success, -1 when the read fails.
int ReadFromFile(FileHandle file, void* buffer, uint32_t capacity, uint32_t* got);

// Moves the file position to offset bytes from the start. 0 or -1.
int SeekFile(FileHandle file, int64_t offset);

void CloseFile(FileHandle file);

// What a path names. Special is what holds no file on a disk, a FIFO,
// socket or device, whatever its name: never read.
enum class PathKind { File, Folder, Special };

struct PathAttributes {
  PathKind kind;
  FileIdentity identity;  // read for a folder only
};

// Reads what path names, through links, into *attributes. 0 on success, -1
// when the path cannot be examined.
int ReadPathAttributes(const char* path, PathAttributes* attributes);

// Folder listings. A pattern is a path whose last component may hold the
// wildcards "*" (any run of bytes) and "?" (one character).
using ListingHandle = intptr_t;
constexpr ListingHandle kNoListing = -1;

// One entry of a listing: its name, as the file system lists it.
constexpr int kListedNameSize = 260;
struct ListedEntry {
  char name[kListedNameSize];
  // The name has no Shift-JIS form: name holds a "?" for each character
  // without one, and as a path it names no file or another file.
  bool nameLost;
  // The listing says that the entry is a regular file, no link: its
  // attributes need no second look. False where the listing does not tell.
  bool regularFile;
};

// Starts a listing and fills *entry with its first match. kNoListing on
// failure; the last-error value is kErrorFileNotFound when the folder exists
// and nothing in it matches.
ListingHandle StartListing(const char* pattern, ListedEntry* entry);

// Fills *entry with the next match. 0, or -1 with the last-error value
// kErrorNoMoreFiles at the end of the listing, another code on failure.
int NextListedEntry(ListingHandle listing, ListedEntry* entry);

void CloseListing(ListingHandle listing);
