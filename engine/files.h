#pragma once

#include <cstdint>

// The platform's file services, as the engine needs them. The build links
// exactly one implementation: files_win32.cpp or files_posix.cpp.

using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

// The byte that separates the components of a path.
extern const char kPathSeparator;

// Error codes of the thread's last-error value, in the Windows numbering on
// every platform.
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNoMoreFiles = 18;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorInvalidParameter = 87;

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
