/*
 * Fetches the text of hits' lines through one buffered window on the open file. Open and Seek
 * place the window, Fill moves it on, and NextLine cuts lines out of it, counting them in
 * nextLine_ while the number is known. ReadHitLine reads on from there for a hit a little below
 * and otherwise restarts at the hit's preview offset. ForEachHitLine runs a reader over blocks of
 * hits, and LineAsShiftJis turns the raw bytes into display text.
 */
#include "hit_line_reader.h"

#include <algorithm>
#include <cstring>

#include "hit_line_text.h"
#include "text/shift_jis.h"
#include "text/unicode_text.h"

namespace {

// A hit's line is mostly short: the first read after a seek takes a
// little, each further one twice as much, up to the buffer.
constexpr size_t kBufferSize = size_t{1} << 16;
constexpr size_t kFirstReadSize = size_t{1} << 13;

// A hit this few lines below where the reader stands is read on to rather
// than sought.
constexpr int64_t kNearLines = 64;

// The bytes of a Shift-JIS text that a cut leaves whole: a lead byte at
// its end has lost its trail byte.
size_t WholeCharsSize(const std::string& text) {
  // The scan has to start at the front, as many byte values serve both as lead and as trail: 41 83
  // gives 1, while 83 83 is one whole character and gives 2.
  size_t i = 0;
  while (i < text.size()) {
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
      if (i + 1 == text.size())
        return i;
      i += 2;
    } else {
      i += 1;
    }
  }
  return i;
}

}  // namespace

void HitLineReader::Close() {
  if (file_ != kNoFile)
    CloseFile(file_);
  file_ = kNoFile;
  path_ = nullptr;
  nextLine_ = -1;
}

bool HitLineReader::Open(const StoredHit& hit) {
  // The pointers are compared, not the texts: HitStore gives consecutive hits of one file the same
  // copy. Another copy of the same path only costs a reopening.
  if (file_ != kNoFile && path_ == hit.fullPath)
    return true;
  Close();
  file_ = OpenFileForReading(hit.fullPath);
  if (file_ == kNoFile)
    return false;
  path_ = hit.fullPath;
  encoding_ = hit.encoding;
  markSize_ = hit.encoding == FileEncoding::ShiftJis ? 0 : hit.markSize;
  // Nothing read yet: the first seek reads.
  bufferOffset_ = -1;
  size_ = pos_ = 0;
  return true;
}

bool HitLineReader::Seek(int64_t offset) {
  lost_ = false;
  // The file's own position is the buffer's end, bufferOffset_ + size_, so an offset inside the
  // buffer or just at its end needs no seek: Fill goes on from there.
  if (bufferOffset_ >= 0 && offset >= bufferOffset_ &&
      offset <= bufferOffset_ + static_cast<int64_t>(size_)) {
    pos_ = static_cast<size_t>(offset - bufferOffset_);
    return true;
  }
  bufferOffset_ = offset;
  size_ = pos_ = 0;
  readSize_ = kFirstReadSize;
  if (SeekFile(file_, offset) == 0)
    return true;
  Close();
  return false;
}

bool HitLineReader::Fill() {
  // Unread bytes, in UTF-16 perhaps half a unit, move to the front so that the new ones join them.
  // Going back before pos_ then takes a real seek.
  if (pos_ > 0)
    std::memmove(buffer_.data(), buffer_.data() + pos_, size_ - pos_);
  bufferOffset_ += static_cast<int64_t>(pos_);
  size_ -= pos_;
  pos_ = 0;
  // The buffer grows with the reads: a short line needs no more than one.
  const size_t room = std::min(kBufferSize - size_, readSize_);
  if (buffer_.size() < size_ + room)
    buffer_.resize(size_ + room);
  readSize_ = std::min(readSize_ * 2, kBufferSize);
  uint32_t got = 0;
  if (ReadFromFile(file_, buffer_.data() + size_, static_cast<uint32_t>(room), &got) != 0)
    return false;
  size_ += got;
  return got > 0;
}

bool HitLineReader::LineFeedHere() const {
  const char* unit = buffer_.data() + pos_;
  switch (encoding_) {
    case FileEncoding::Utf16Le:
      return unit[0] == '\n' && unit[1] == '\0';
    case FileEncoding::Utf16Be:
      return unit[0] == '\0' && unit[1] == '\n';
    default:
      return unit[0] == '\n';
  }
}

void HitLineReader::DropCarriageReturn(std::string* line) const {
  const size_t unit = UnitSize();
  if (line->size() < unit)
    return;
  const char* last = line->data() + line->size() - unit;
  const bool carriageReturn =
      encoding_ == FileEncoding::Utf16Le   ? last[0] == '\r' && last[1] == '\0'
      : encoding_ == FileEncoding::Utf16Be ? last[0] == '\0' && last[1] == '\r'
                                           : last[0] == '\r';
  if (carriageReturn)
    line->resize(line->size() - unit);
}

bool HitLineReader::GoToPreview(const StoredHit& hit) {
  if (!Open(hit) || !Seek(std::max<int64_t>(hit.previewOffset, markSize_)))
    return false;
  nextLine_ = hit.lineNumber - HitLineIndex(hit.lineNumber);
  return true;
}

bool HitLineReader::ReadHitLine(const StoredHit& hit, size_t limit, std::string* line,
                                bool* complete) {
  line->clear();
  const bool readOn = file_ != kNoFile && path_ == hit.fullPath && !lost_ && nextLine_ > 0 &&
                      hit.lineNumber >= nextLine_ && hit.lineNumber - nextLine_ <= kNearLines;
  if (!readOn && !GoToPreview(hit))
    return false;
  std::string passed;
  bool passedWhole = false;
  // Limit 0 passes lines over without keeping them. A line too long, or the file's end, sets
  // nextLine_ to -1, and the next call to NextLine then ends the loop.
  while (nextLine_ < hit.lineNumber)
    if (!NextLine(0, &passed, &passedWhole))
      return false;
  return NextLine(limit, line, complete);
}

bool HitLineReader::NextLine(size_t limit, std::string* line, bool* complete) {
  line->clear();
  endedWithLineFeed_ = false;
  if (file_ == kNoFile || lost_)
    return false;
  const size_t unit = UnitSize();
  size_t length = 0;  // of the line so far, kept or passed over
  bool any = false;
  for (;;) {
    if (size_ - pos_ < unit && !Fill()) {
      // The file's end: a last line without a line feed, and perhaps the
      // odd byte of a cut UTF-16 unit.
      if (size_ > pos_) {
        line->append(buffer_.data() + pos_,
                     std::min(size_ - pos_, limit - std::min(limit, length)));
        length += size_ - pos_;
        pos_ = size_;
        any = true;
      }
      nextLine_ = -1;
      *complete = length <= limit;
      return any;
    }
    any = true;
    // The run up to the next line feed in what is read.
    size_t end = pos_;
    if (unit == 1) {
      const void* feed = std::memchr(buffer_.data() + pos_, '\n', size_ - pos_);
      end = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - buffer_.data())
                            : size_;
    } else {
      // LineFeedHere looks at pos_, so pos_ walks and is put back. The steps are whole units
      // because the byte 0A also occurs in other characters, such as 0A 01 for U+010A in
      // little-endian.
      const size_t saved = pos_;
      for (pos_ = saved; pos_ + unit <= size_ && !LineFeedHere(); pos_ += unit) {
      }
      end = pos_;
      pos_ = saved;
    }
    const size_t run = end - pos_;
    if (length < limit)
      line->append(buffer_.data() + pos_, std::min(run, limit - length));
    length += run;
    pos_ = end;
    if (pos_ + unit <= size_ && LineFeedHere()) {
      pos_ += unit;
      endedWithLineFeed_ = true;
      if (nextLine_ > 0)
        ++nextLine_;
      *complete = length <= limit;
      if (*complete)
        DropCarriageReturn(line);
      return true;
    }
    // Still a success: the part kept is handed out, but with the line's end unknown lost_ stops
    // NextLine until the next Seek.
    if (length > limit + kPassLimit) {
      lost_ = true;
      nextLine_ = -1;
      *complete = false;
      return true;
    }
  }
}

void ForEachHitLine(
    const HitStore& store, const std::vector<uint32_t>& hits, size_t limit,
    const std::function<void(const StoredHit&, const std::string& line, bool complete)>& each) {
  constexpr size_t kFirstBlock = 4096, kLeastBlock = 64, kMostBlock = 65536;
  size_t blockSize = kFirstBlock;
  std::vector<std::string> lines;
  std::vector<char> complete;
  std::vector<uint32_t> order;
  for (size_t begin = 0; begin < hits.size();) {
    const size_t count = std::min(blockSize, hits.size() - begin);
    const uint32_t* block = hits.data() + begin;
    order.resize(count);
    for (size_t k = 0; k < count; ++k)
      order[k] = static_cast<uint32_t>(k);
    // Positions in the block are sorted by hit number: hits 7, 2, 5 are read as positions 1, 2, 0,
    // and each line is stored at its own position for the hand-out below.
    std::sort(order.begin(), order.end(),
              [block](uint32_t a, uint32_t b) { return block[a] < block[b]; });
    lines.assign(count, std::string());
    complete.assign(count, 1);
    HitLineReader reader;
    size_t held = 0;
    for (const uint32_t k : order) {
      bool whole = true;
      if (!reader.ReadHitLine(store.Row(block[k]), limit, &lines[k], &whole)) {
        lines[k].clear();
        whole = true;
      }
      complete[k] = whole ? 1 : 0;
      // The average sets the next block's size: lines of 1 MiB give 64 hits, lines of 100 bytes
      // the most, 65536.
      held += lines[k].size();
    }
    reader.Close();
    for (size_t k = 0; k < count; ++k)
      each(store.Row(block[k]), lines[k], complete[k] != 0);
    // The next block holds about kBlockBytes of lines as long as this one.
    blockSize =
        std::clamp(kBlockBytes / std::max<size_t>(1, held / count), kLeastBlock, kMostBlock);
    begin += count;
  }
}

std::string LineAsShiftJis(FileEncoding encoding, const std::string& line, bool complete) {
  if (encoding == FileEncoding::ShiftJis)
    return complete ? line : line.substr(0, WholeCharsSize(line));
  // The input's size is room enough: a Shift-JIS character takes no more bytes than in UTF-8 or
  // UTF-16, U+3042 for instance 2 against 3 or 2.
  std::string converted(line.size(), '\0');
  size_t taken = 0;
  converted.resize(ConvertToShiftJis(encoding, reinterpret_cast<const unsigned char*>(line.data()),
                                     line.size(), !complete, converted.data(), &taken));
  return converted;
}
