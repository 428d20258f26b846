#include <windows.h>

#include <cstring>

#include "platform/files.h"
#include "text/shift_jis.h"

const char kPathSeparator = '\\';
const char kAlternatePathSeparator = '/';
const bool kHasDriveAndNetworkRoots = true;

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

// Every open lets other programs read, write and delete the file meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

static_assert(sizeof(ListedEntry::name) == sizeof(WIN32_FIND_DATAA::cFileName),
              "a listed name fits the entry");

void TakeListedName(const WIN32_FIND_DATAA& found, ListedEntry* entry) {
  std::memcpy(entry->name, found.cFileName, sizeof entry->name);
  entry->name[sizeof entry->name - 1] = '\0';
  // No name on Windows holds a "?": the ANSI listing puts one for each
  // character without a form in the code page. 0x3F is never a trail byte.
  entry->nameLost = std::strchr(entry->name, '?') != nullptr;
  // A device name such as NUL lists as a file: the walk looks at each one.
  entry->regularFile = false;
}

// The last component of path: after its last "\\", "/" or drive colon
// that is a single-byte character.
const char* LastComponent(const char* path) {
  const char* component = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (IsLeadByte(static_cast<unsigned char>(*p))) {
      if (p[1] == '\0')
        break;
      ++p;
    } else if (*p == '\\' || *p == '/' || *p == ':') {
      component = p + 1;
    }
  }
  return component;
}

bool EqualsIgnoringCase(const char* text, size_t length, const char* upper) {
  if (std::strlen(upper) != length)
    return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 0x20) : text[i];
    if (c != upper[i])
      return false;
  }
  return true;
}

// Whether the system takes the last component of path for a device: CON,
// PRN, AUX, NUL, COM1-9 or LPT1-9 in any case, before any extension and
// trailing blanks. Opening one may wait on a port or read nothing from NUL.
bool NamesDevice(const char* path) {
  const char* name = LastComponent(path);
  const char* dot = std::strchr(name, '.');
  size_t length = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  while (length > 0 && name[length - 1] == ' ')
    --length;
  constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* device : kDevices)
    if (EqualsIgnoringCase(name, length, device))
      return true;
  if (length != 4 || name[3] < '1' || name[3] > '9')
    return false;
  return EqualsIgnoringCase(name, 3, "COM") || EqualsIgnoringCase(name, 3, "LPT");
}

constexpr DWORD kErrorNoSuchDevice = 433;  // ERROR_NO_SUCH_DEVICE, which the headers lack

// Wine gives no attributes for what is no disk file (a FIFO, socket or
// device of the Unix side, reached through links too). A handle that asks
// no rights to the content opens such a file without waiting and tells its
// type; a socket is refused as a device that is not there. The last-error
// value is the attribute read's when path names none of them.
bool NamesNoDiskFile(const char* path) {
  const DWORD readError = GetLastError();
  HANDLE file =
      CreateFileA(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  bool noDiskFile = false;
  if (file != INVALID_HANDLE_VALUE) {
    noDiskFile = GetFileType(file) != FILE_TYPE_DISK;
    CloseHandle(file);
  } else {
    noDiskFile = GetLastError() == kErrorNoSuchDevice;
  }
  if (!noDiskFile)
    SetLastError(readError);
  return noDiskFile;
}

// The tags of the reparse points that stand for no file with a content:
// a Unix socket, and the FIFOs and devices that the Linux subsystem makes.
constexpr DWORD kReparseTagsOfNoFile[] = {IO_REPARSE_TAG_AF_UNIX, 0x80000024 /* LX_FIFO */,
                                          0x80000025 /* LX_CHR */, 0x80000026 /* LX_BLK */};

// Whether path is a reparse point of such a tag; a link to a file, and
// anything whose tag cannot be read, is no such point.
bool IsReparsePointOfNoFile(const char* path) {
  HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  const bool read = GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) != 0;
  CloseHandle(file);
  if (!read || (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return false;
  for (const DWORD noFile : kReparseTagsOfNoFile)
    if (tag.ReparseTag == noFile)
      return true;
  return false;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace

void YieldToProgramThreads() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

uint32_t GetLastErrorValue() { return GetLastError(); }

void SetLastErrorValue(uint32_t error) { SetLastError(error); }

FileHandle OpenFileForReading(const char* path) {
  if (NamesDevice(path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return kNoFile;
  }
  HANDLE file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return kNoFile;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    SetLastError(ERROR_ACCESS_DENIED);
    return kNoFile;
  }
  return reinterpret_cast<FileHandle>(file);
}

// Asked before the open, which fails while the shell holds the file that
// it writes the program's output to without sharing its reading.
FileHandle OpenFileUnlessExcluded(const char* path, const FileIdentity* excluded, bool* wasExcluded,
                                  bool* knownEmpty) {
  *knownEmpty = false;  // the open asks nothing of the size
  FileIdentity identity;
  *wasExcluded =
      excluded != nullptr && ReadPathIdentity(path, &identity) == 0 && identity == *excluded;
  return *wasExcluded ? kNoFile : OpenFileForReading(path);
}

int ReadFileIdentity(FileHandle file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(ToHandle(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(ToHandle(file), &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return -1;
  *identity = IdentityOf(information);
  return 0;
}

FileHandle StandardOutputHandle() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

FileHandle StandardInputHandle() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

// A pipe whose writer has closed it ends as a file does.
int ReadFromFile(FileHandle file, void* buffer, uint32_t capacity, uint32_t* got) {
  DWORD read = 0;
  if (!ReadFile(ToHandle(file), buffer, capacity, &read, nullptr)) {
    if (GetLastError() != ERROR_BROKEN_PIPE)
      return -1;
    read = 0;
  }
  *got = read;
  return 0;
}

int SeekFile(FileHandle file, int64_t offset) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  return SetFilePointerEx(ToHandle(file), distance, nullptr, FILE_BEGIN) ? 0 : -1;
}

void CloseFile(FileHandle file) { CloseHandle(ToHandle(file)); }

int ReadPathIdentity(const char* path, FileIdentity* identity) {
  if (NamesDevice(path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  // A handle that asks for no rights to the content keeps no one out and is
  // not kept out by an open that shares nothing; folders need the backup flag.
  HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return -1;
  BY_HANDLE_FILE_INFORMATION information;
  const bool read = GetFileInformationByHandle(file, &information) != 0;
  if (read)
    *identity = IdentityOf(information);
  CloseHandle(file);
  return read ? 0 : -1;
}

int ReadPathAttributes(const char* path, PathAttributes* attributes) {
  *attributes = PathAttributes{PathKind::File, {0, 0}};
  // A device name is a file that cannot be opened, whatever is listed
  // under it: asking the system about it would ask the device.
  if (NamesDevice(path))
    return 0;
  const DWORD found = GetFileAttributesA(path);
  if (found == INVALID_FILE_ATTRIBUTES) {
    if (!NamesNoDiskFile(path))
      return -1;
    attributes->kind = PathKind::Special;
    return 0;
  }
  if ((found & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    if ((found & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparsePointOfNoFile(path))
      attributes->kind = PathKind::Special;
    return 0;
  }
  attributes->kind = PathKind::Folder;
  return ReadPathIdentity(path, &attributes->identity);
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

void CloseListing(ListingHandle listing) { FindClose(ToHandle(listing)); }
