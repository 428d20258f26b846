#pragma once

#include <cstdint>
#include <string>

#include "files.h"

// Reads the text of hits' lines from one file, which it holds open while it
// lives. Hits come in line order, so one block read serves the many hits
// that lie close together.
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
  bool ReadLine(int64_t lineNumber, int64_t previewOffset, bool binary, std::string* text);

 private:
  // Makes the block hold the byte at offset, unless it does already; false
  // at the end of the file or when the read fails (*failed set).
  bool LoadBlockAt(int64_t offset, bool* failed);

  FileHandle file_;
  int64_t blockStart_ = 0;  // file offset of block_[0]
  uint32_t blockLength_ = 0;
  // Small: hits far apart each take a read of their own, and most lines
  // are short; a longer line takes the blocks after.
  char block_[4096];
};
