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
// Whether paths may begin with a drive (C:) or a network name
// (\\server\share); where they cannot, such a beginning is plain text.
extern const bool kHasDriveAndNetworkRoots;

// Error codes of the thread's last-error value, in the Windows numbering on
// every platform.
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNoMoreFiles = 18;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorFilenameTooLong = 206;

uint32_t GetLastErrorValue();
void SetLastErrorValue(uint32_t error);

// Opens an existing file for reading only. Where the platform allows it no
// other program can open the file meanwhile, and a file that another program
// holds open fails to open. kNoFile on failure.
FileHandle OpenFileExclusive(const char* path);

// Reads up to capacity bytes; *got is 0 at the end of the file.
// 0 on success, -1 when the read fails.
int ReadFromFile(FileHandle file, void* buffer, uint32_t capacity, uint32_t* got);

// Moves the file position to offset bytes from the start. 0 or -1.
int SeekFile(FileHandle file, int64_t offset);

void CloseFile(FileHandle file);

// Reads whether path names a folder (true) or a file (false) into *isFolder.
// 0 on success, -1 when the path cannot be examined.
int ReadPathAttributes(const char* path, bool* isFolder);

// Folder listings. A pattern is a path whose last component may hold the
// wildcards "*" (any run of bytes) and "?" (one character).
using ListingHandle = intptr_t;
constexpr ListingHandle kNoListing = -1;

// One entry of a listing: its name, as the file system lists it.
constexpr int kListedNameSize = 260;
struct ListedEntry {
  char name[kListedNameSize];
};

// Starts a listing and fills *entry with its first match. kNoListing on
// failure; the last-error value is kErrorFileNotFound when the folder exists
// and nothing in it matches.
ListingHandle StartListing(const char* pattern, ListedEntry* entry);

// Fills *entry with the next match. 0, or -1 with the last-error value
// kErrorNoMoreFiles at the end of the listing, another code on failure.
int NextListedEntry(ListingHandle listing, ListedEntry* entry);

void CloseListing(ListingHandle listing);
