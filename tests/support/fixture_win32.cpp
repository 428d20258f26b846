/*
 * Carries out the fixture's file operations through the ANSI functions of Windows, which take the
 * engine's path bytes without conversion. Making a folder or link throws on failure, while removal
 * passes over what it cannot delete.
 */
#include <windows.h>

#include <stdexcept>

#include "fixture.h"

std::string SystemPathOf(const std::string& path) { return path; }

std::string MakeUniqueTempFolder() {
  char base[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, base);
  // A length of MAX_PATH or more is the size that would be needed, and base then holds no path.
  if (length == 0 || length >= MAX_PATH)
    throw std::runtime_error("no temporary folder");
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string path = std::string(base) + "kestrine-test-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount() + attempt);
    // The call fails on an existing name, so success means this fixture made the folder; otherwise
    // the number goes up by one, 5000 and then 5001.
    if (CreateDirectoryA(path.c_str(), nullptr))
      return path;
  }
  throw std::runtime_error("cannot make a temporary folder");
}

void MakeFolderAt(const std::string& path) {
  if (!CreateDirectoryA(path.c_str(), nullptr))
    throw std::runtime_error("cannot make " + path);
}

void MakeHardLinkAt(const std::string& target, const std::string& link) {
  if (!CreateHardLinkA(link.c_str(), target.c_str(), nullptr))
    throw std::runtime_error("cannot link " + link + " to " + target);
}

void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..")
        continue;
      const std::string child = path + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        // DeleteFileA refuses a read-only file, so its attributes are reset first.
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(listing, &entry));
    // An open search handle would keep the folder itself from being removed.
    FindClose(listing);
  }
  RemoveDirectoryA(path.c_str());
}
