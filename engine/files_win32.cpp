/*
 * Puts file reading and folder listing on the Win32 ANSI functions. Handles cross the interface as
 * integers, and ToHandle casts them back for each system call. Failures return -1, while the
 * reason stays in the thread's last-error value, which Windows sets itself. A listing holds a
 * search handle from StartListing until CloseListing.
 */
#include <windows.h>

#include <cstring>

#include "files.h"

const char kPathSeparator = '\\';
const bool kHasDriveAndNetworkRoots = true;

// GetLastErrorValue hands system codes on untranslated, so comparing them with these constants
// works only while the numbers agree.
static_assert(kErrorFileNotFound == ERROR_FILE_NOT_FOUND &&
                  kErrorPathNotFound == ERROR_PATH_NOT_FOUND &&
                  kErrorAccessDenied == ERROR_ACCESS_DENIED &&
                  kErrorNoMoreFiles == ERROR_NO_MORE_FILES &&
                  kErrorSharingViolation == ERROR_SHARING_VIOLATION &&
                  kErrorInvalidParameter == ERROR_INVALID_PARAMETER &&
                  kErrorFilenameTooLong == ERROR_FILENAME_EXCED_RANGE,
              "the engine's error codes are the platform's");

namespace {

HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

static_assert(sizeof(ListedEntry::name) == sizeof(WIN32_FIND_DATAA::cFileName),
              "a listed name fits the entry");

void TakeListedName(const WIN32_FIND_DATAA& found, ListedEntry* entry) {
  // Copies the whole array, whose size the assertion above ties to the entry's.
  std::memcpy(entry->name, found.cFileName, sizeof entry->name);
  entry->name[sizeof entry->name - 1] = '\0';
}

}  // namespace

uint32_t GetLastErrorValue() { return GetLastError(); }

void SetLastErrorValue(uint32_t error) { SetLastError(error); }

FileHandle OpenFileExclusive(const char* path) {
  // Share mode 0 makes the open exclusive: it fails with a sharing violation while another handle
  // to the file is open.
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return kNoFile;
  return reinterpret_cast<FileHandle>(file);
}

int ReadFromFile(FileHandle file, void* buffer, uint32_t capacity, uint32_t* got) {
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with read at 0; on failure *got keeps its old value.
  if (!ReadFile(ToHandle(file), buffer, capacity, &read, nullptr))
    return -1;
  *got = read;
  return 0;
}

int SeekFile(FileHandle file, int64_t offset) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  return SetFilePointerEx(ToHandle(file), distance, nullptr, FILE_BEGIN) ? 0 : -1;
}

void CloseFile(FileHandle file) { CloseHandle(ToHandle(file)); }

int ReadPathAttributes(const char* path, bool* isFolder) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return -1;
  *isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return 0;
}

ListingHandle StartListing(const char* pattern, ListedEntry* entry) {
  WIN32_FIND_DATAA found;
  HANDLE listing = FindFirstFileA(pattern, &found);
  if (listing == INVALID_HANDLE_VALUE)
    return kNoListing;
  TakeListedName(found, entry);
  return reinterpret_cast<ListingHandle>(listing);
}

int NextListedEntry(ListingHandle listing, ListedEntry* entry) {
  WIN32_FIND_DATAA found;
  if (!FindNextFileA(ToHandle(listing), &found))
    return -1;
  TakeListedName(found, entry);
  return 0;
}

// Search handles need FindClose; CloseHandle, which CloseFile uses, is not for them.
void CloseListing(ListingHandle listing) { FindClose(ToHandle(listing)); }
