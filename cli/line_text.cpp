#include "line_text.h"

#include "sjis.h"

namespace {

// Splits a byte stream into lines and keeps the one wanted.
class LineCutter {
 public:
  LineCutter(int linesToSkip, bool binary) : linesToSkip_(linesToSkip), binary_(binary) {}

  // Feeds bytes; true once the wanted line is complete.
  bool Feed(const char* bytes, uint32_t count, std::string* text) {
    for (uint32_t i = 0; i < count; ++i) {
      const char byte = bytes[i];
      const bool lineFeed = byte == '\n' && !afterLead_;
      afterLead_ = !binary_ && !afterLead_ && IsLeadByte(static_cast<unsigned char>(byte));
      if (linesToSkip_ > 0) {
        linesToSkip_ -= lineFeed ? 1 : 0;
        continue;
      }
      if (lineFeed)
        return true;
      text->push_back(byte);
    }
    return false;
  }

 private:
  int linesToSkip_;
  bool binary_;
  bool afterLead_ = false;
};

}  // namespace

HitLineReader::~HitLineReader() {
  if (file_ != kNoFile)
    CloseFile(file_);
}

bool HitLineReader::LoadBlockAt(int64_t offset, bool* failed) {
  if (offset >= blockStart_ && offset < blockStart_ + blockLength_)
    return true;
  blockStart_ = offset;
  blockLength_ = 0;
  if (SeekFile(file_, offset) != 0 || ReadFromFile(file_, block_, sizeof block_, &blockLength_) != 0) {
    *failed = true;
    return false;
  }
  return blockLength_ != 0;
}

bool HitLineReader::ReadLine(int64_t lineNumber, int64_t previewOffset, bool binary,
                             std::string* text) {
  text->clear();
  if (file_ == kNoFile)
    return false;
  // The preview offset is the start of line n - 2, or of line 1 for n <= 2.
  LineCutter cutter(lineNumber > 2 ? 2 : static_cast<int>(lineNumber - 1), binary);
  bool failed = false;
  for (int64_t offset = previewOffset; LoadBlockAt(offset, &failed);) {
    const uint32_t skip = static_cast<uint32_t>(offset - blockStart_);
    if (cutter.Feed(block_ + skip, blockLength_ - skip, text))
      break;
    offset = blockStart_ + blockLength_;
  }
  if (!text->empty() && text->back() == '\r')
    text->pop_back();
  return !failed;
}
