#pragma once

#include <string>
#include <vector>

// 1 when the file name (without folder) matches the file-type pattern, else
// 0. "*" matches any run of bytes and "?" one byte; ASCII letters match
// regardless of case; a byte only matches a byte of the same Shift-JIS class.
int MatchFileType(const char* name, const char* pattern);

// The file-type patterns of a search by what they do. A pattern that
// starts with "!" leaves out what the rest of it matches: files of that
// name, or, when it ends with a separator («!build\», «!.git/»), folders,
// which are then not entered at all. A file is taken when its name matches
// a pattern that takes files, or none does, and no pattern that leaves
// files out; a folder is entered unless a pattern that leaves folders out
// matches its name.
class FileTypeRules {
 public:
  FileTypeRules(int count, const char* const* patterns);

  bool TakesFile(const char* name) const;
  bool EntersFolder(const char* name) const;

 private:
  std::vector<std::string> taken_;
  std::vector<std::string> leftFiles_;
  std::vector<std::string> leftFolders_;  // without their separator
};
