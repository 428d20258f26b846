#pragma once

// The line bookkeeping that the text and the binary scanner share.

#include <cstddef>
#include <cstdint>

#include "file_encoding.h"
#include "files.h"
#include "hit_sink.h"
#include "reader.h"
#include "search_options.h"
#include "search_state.h"

// One file being scanned: its path, the strings' bits and the saved starts of
// the current line and the two before it.
struct LineScan {
  const char* path;
  const char* displayName;
  SearchOptions options;
  uint32_t requiredBits;  // bit i for every string i
  uint32_t foundBits;     // bit i when string i completed on the current line
  int32_t lineNumber;
  int64_t bytesConsumed;
  int64_t lineStart;           // P0
  int64_t previousLineStart;   // P1
  int64_t lineStartTwoAbove;   // P2, the preview offset of a hit on this line
  ScannedBlock block;          // the read block being scanned; empty at the end
  bool atEnd;                  // the file is read to its end
  FileEncoding encoding;       // how its characters are read
};

// Shows the path in the status, empties the reader and opens the file; a
// file that cannot be opened goes to the AccessLog and gives kNoFile.
FileHandle BeginLineScan(LineScan* scan, SearchOptions options, const char* path,
                         int stringCount);

// Reports the current line when its found bits satisfy AND or OR; true when
// it did.
bool JudgeLine(const LineScan& scan);

// At a line feed (bytesConsumed just after it): judge the line, then start
// the next one after it. True when the line was reported.
bool EndLine(LineScan* scan);

// Whether the current line matches already, whatever else it holds.
inline bool IsLineDecided(const LineScan& scan) {
  return (scan.options & MODE_ANY) ? scan.foundBits != 0 : scan.foundBits == scan.requiredBits;
}

// The next line begins at offset start. Line numbers are 32-bit: past the
// last one they stay there rather than overflow.
inline void StartNextLine(LineScan* scan, int64_t start) {
  scan->lineStartTwoAbove = scan->previousLineStart;
  scan->previousLineStart = scan->lineStart;
  scan->lineStart = start;
  if (scan->lineNumber != INT32_MAX)
    scan->lineNumber += 1;
}

// Moves past lines that hold no found string, so none of them can match:
// lineFeeds line feeds, each of them a character, after[k] being the index
// after the last but k of them (as many as there are, up to three) and
// index 0 at file offset.
void PassLines(LineScan* scan, int64_t offset, uint64_t lineFeeds, const size_t* after);

// After string i's progress moved: a complete string counts for the line
// and starts over; its bit in activeBits says whether it is partway.
inline void SettleProgress(LineScan* scan, uint32_t* activeBits, int i, int32_t* progress,
                           int32_t length) {
  if (*progress == length) {
    *progress = 0;
    scan->foundBits |= 1u << i;
  }
  if (*progress != 0)
    *activeBits |= 1u << i;
  else
    *activeBits &= ~(1u << i);
}

// A read failed: the path goes to the AccessLog and the file is closed.
void FailLineScan(const LineScan& scan, FileHandle file);

// Gives the file's read blocks in turn to scanBlock(data, size), which is
// false when it saw a stop, keeping each in scan->block while it is scanned
// and passing it to the sink after. True at the end of the file; false when
// the scan ended early, the file closed and a failed read logged.
template <typename ScanBlock>
bool ScanReadBlocks(LineScan& scan, FileHandle file, ScanBlock scanBlock) {
  for (;;) {
    const unsigned char* data;
    uint32_t size;
    const int result = TakeReadBlock(file, &data, &size);
    if (result < 0) {
      FailLineScan(scan, file);
      return false;
    }
    const int64_t offset = scan.block.offset + scan.block.size;
    if (result == 0) {
      scan.block = ScannedBlock{file, nullptr, 0, offset};
      scan.atEnd = true;
      return true;
    }
    scan.block = ScannedBlock{file, data, size, offset};
    if (IsStopRequested() || !scanBlock(data, size)) {
      CloseFile(file);
      return false;
    }
    ActiveHitSink->PassBlock(scan.block, scan.lineStart);
  }
}
