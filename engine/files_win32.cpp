#include <windows.h>

#include "files.h"

const char kPathSeparator = '\\';

static_assert(kErrorFileNotFound == ERROR_FILE_NOT_FOUND &&
                  kErrorPathNotFound == ERROR_PATH_NOT_FOUND &&
                  kErrorAccessDenied == ERROR_ACCESS_DENIED &&
                  kErrorNoMoreFiles == ERROR_NO_MORE_FILES &&
                  kErrorSharingViolation == ERROR_SHARING_VIOLATION &&
                  kErrorInvalidParameter == ERROR_INVALID_PARAMETER,
              "the engine's error codes are the platform's");

namespace {

HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

uint32_t GetLastErrorValue() { return GetLastError(); }

void SetLastErrorValue(uint32_t error) { SetLastError(error); }

FileHandle OpenFileExclusive(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return kNoFile;
  return reinterpret_cast<FileHandle>(file);
}

int ReadFromFile(FileHandle file, void* buffer, uint32_t capacity, uint32_t* got) {
  DWORD read = 0;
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
