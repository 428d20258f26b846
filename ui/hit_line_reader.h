#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hit_store.h"
#include "platform/files.h"

// Reads the lines of hits from their files, as the search read the files:
// each line feed ends a line (the unit 0x000A in UTF-16), the CR of a CR LF
// end is left out, and the byte-order mark is no part of line 1. The lines
// come in the file's own encoding.
//
// The file stays open between hits of the same file, so that the hits of a
// file, taken in turn, read it once from its start to its end; it is closed
// by Close or the reader's end.
class HitLineReader {
 public:
  HitLineReader() = default;
  ~HitLineReader() { Close(); }
  HitLineReader(const HitLineReader&) = delete;
  HitLineReader& operator=(const HitLineReader&) = delete;

  // The bytes of a line kept at most: the rest of a longer line is passed
  // over, up to kPassLimit bytes more, and then no later line is found.
  static constexpr size_t kLineLimit = size_t{1} << 20;
  static constexpr size_t kPassLimit = size_t{1} << 20;

  // Goes to the hit's preview offset (the start of the line two above it,
  // or of line 1). false when the file cannot be opened or read there.
  bool GoToPreview(const StoredHit& hit);

  // Reads the hit's own line, up to limit bytes of it; *complete is false
  // when it goes on past them. false when it cannot be read.
  bool ReadHitLine(const StoredHit& hit, size_t limit, std::string* line, bool* complete);

  // Reads the next line from where the reader stands, up to limit bytes.
  // false at the end of the file, after a line too long to pass over, and
  // when the file cannot be read.
  bool NextLine(size_t limit, std::string* line, bool* complete);

  // Whether the last line read ended with a line feed rather than at the
  // file's end.
  bool EndedWithLineFeed() const { return endedWithLineFeed_; }

  void Close();

 private:
  bool Open(const StoredHit& hit);
  bool Seek(int64_t offset);
  // Reads more of the file after what is unread; false when nothing more
  // comes.
  bool Fill();
  // Whether the unit at buffer_[pos_] is a line feed, and its size.
  bool LineFeedHere() const;
  size_t UnitSize() const {
    return encoding_ == FileEncoding::Utf16Le || encoding_ == FileEncoding::Utf16Be ? 2 : 1;
  }
  void DropCarriageReturn(std::string* line) const;

  FileHandle file_ = kNoFile;
  const char* path_ = nullptr;  // the store's copy of the open file's path
  FileEncoding encoding_ = FileEncoding::ShiftJis;
  uint32_t markSize_ = 0;
  std::vector<char> buffer_;
  int64_t bufferOffset_ = 0;  // the file offset of buffer_[0]
  size_t size_ = 0;           // of buffer_, the bytes read
  size_t pos_ = 0;            // the next byte to take
  size_t readSize_ = 0;       // of the next read: small after a seek, then larger
  bool lost_ = false;         // a line too long to pass over: no next line is known
  bool endedWithLineFeed_ = false;
  // The number of the line that starts at pos_, when it is known.
  int64_t nextLine_ = -1;
};

// Hands out the lines of the hits numbered in hits, in that order (the
// list's, sorted or not), each with its line as ReadHitLine gives it up to
// limit bytes, or empty and complete when it cannot be read. The lines are
// read a block of hits at a time in the search's order, a file's hits one
// after the other, so that each file of a block is read on once, however
// the list orders its rows; a block holds about kBlockBytes of lines.
constexpr size_t kBlockBytes = size_t{64} << 20;
void ForEachHitLine(
    const HitStore& store, const std::vector<uint32_t>& hits, size_t limit,
    const std::function<void(const StoredHit&, const std::string& line, bool complete)>& each);

// The line of a hit in Shift-JIS, as the list and the preview show it: a
// line of a UTF-8 or UTF-16 file converted, a character with no code page
// form becoming '?'. With complete false the line goes on, and a character
// cut at the end is left out.
std::string LineAsShiftJis(FileEncoding encoding, const std::string& line, bool complete);
