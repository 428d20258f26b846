#pragma once

#include <cstdint>
#include <string>

#include "files.h"

// Reads the text of hits' lines from one file, which it holds open while it
// lives.
class HitLineReader {
 public:
  explicit HitLineReader(const char* path) : file_(OpenFileExclusive(path)) {}
  ~HitLineReader();
  HitLineReader(const HitLineReader&) = delete;
  HitLineReader& operator=(const HitLineReader&) = delete;

  // The text of line lineNumber without its line end, found from the start
  // of the line two above it (the hit's preview offset). In Shift-JIS text a
  // 0x0A after a lead byte is a trail byte and does not end the line; with
  // binary set every 0x0A does. false when the file cannot be read.
  bool ReadLine(int32_t lineNumber, int64_t previewOffset, bool binary, std::string* text);

 private:
  FileHandle file_;
  char buffer_[4096];
};
