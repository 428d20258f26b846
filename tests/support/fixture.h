#pragma once

#include <string>

// A temporary folder for one test, removed with everything in it when the
// fixture ends. Paths are Shift-JIS, as the engine takes them on every platform.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path() joined with name by the platform's separator.
  std::string Child(const std::string& name) const;
  // Writes a file below the folder and returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  // Makes a folder below the folder and returns its path.
  std::string MakeFolder(const std::string& name) const;
  // Gives the file at target a further name below the folder, a hard link,
  // and returns its path.
  std::string LinkFile(const std::string& target, const std::string& name) const;

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Platform hooks of the fixture.
// The system's name of a path of the engine (Shift-JIS): the same on
// Windows, UTF-8 elsewhere.
std::string SystemPathOf(const std::string& path);
std::string MakeUniqueTempFolder();
void MakeFolderAt(const std::string& path);
void MakeHardLinkAt(const std::string& target, const std::string& link);
void RemoveTree(const std::string& path);
