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

bool HitLineReader::ReadLine(int32_t lineNumber, int64_t previewOffset, bool binary,
                             std::string* text) {
  text->clear();
  if (file_ == kNoFile || SeekFile(file_, previewOffset) != 0)
    return false;
  // The preview offset is the start of line n - 2, or of line 1 for n <= 2.
  LineCutter cutter(lineNumber > 2 ? 2 : lineNumber - 1, binary);
  for (;;) {
    uint32_t got = 0;
    if (ReadFromFile(file_, buffer_, sizeof buffer_, &got) != 0)
      return false;
    if (got == 0 || cutter.Feed(buffer_, got, text))
      break;
  }
  if (!text->empty() && text->back() == '\r')
    text->pop_back();
  return true;
}
