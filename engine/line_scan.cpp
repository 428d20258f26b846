/*
 * Keeps the line state while one file is scanned: BeginLineScan sets it up, EndLine judges and
 * closes a single line, and PassLines jumps over several without judging them. Three saved line
 * starts move along together, so that a hit can carry the offset of the line two above it.
 */
#include "line_scan.h"

#include "access_log.h"
#include "hit_sink.h"
#include "paths.h"
#include "reader.h"
#include "search_state.h"

namespace {

uint32_t BitsForStrings(int stringCount) {
  // Three strings give 7; 32 is handled apart because shifting a 32-bit value by 32 is undefined.
  return stringCount >= 32 ? 0xFFFFFFFFu : (1u << stringCount) - 1;
}

}  // namespace

FileHandle BeginLineScan(LineScan* scan, SearchOptions options, const char* path,
                         int stringCount) {
  ActiveHitSink->ShowSearchStatus(path);
  ResetReader();
  *scan = LineScan{path, FileNameOfPath(path), options, BitsForStrings(stringCount), 0, 1, 0, 0, 0, 0};
  const FileHandle file = OpenFileExclusive(path);
  if (file == kNoFile)
    AppendAccessLog(path);
  return file;
}

bool JudgeLine(const LineScan& scan) {
  if (!IsLineDecided(scan))
    return false;
  ActiveHitSink->AddHit(Hit{scan.displayName, scan.lineNumber, scan.path, scan.lineStartTwoAbove});
  FoundAny.store(1, std::memory_order_relaxed);
  return true;
}

bool EndLine(LineScan* scan) {
  // Judged first, because the hit needs this line's number and starts, which StartNextLine moves
  // on.
  const bool reported = JudgeLine(*scan);
  StartNextLine(scan, scan->bytesConsumed);
  scan->foundBits = 0;
  return reported;
}

// Needs at least one line feed in the range. With offset 100, lineStart 90 and line feeds at
// indexes 4 and 9, the saved starts become 90, 105 and 110, and the result is 10, the index where
// the unfinished line begins.
size_t PassLines(LineScan* scan, const unsigned char* data, size_t from, size_t end,
                 int64_t offset, uint64_t lineFeeds) {
  const int64_t number = scan->lineNumber + static_cast<int64_t>(lineFeeds);
  scan->lineNumber = number < INT32_MAX ? static_cast<int32_t>(number) : INT32_MAX;
  const uint64_t wanted = lineFeeds < 3 ? lineFeeds : 3;
  int64_t starts[3];  // the newest first
  uint64_t found = 0;
  for (size_t k = end; found < wanted && k > from; --k)
    if (data[k - 1] == '\n')
      starts[found++] = offset + static_cast<int64_t>(k);
  if (found == 1) {
    scan->lineStartTwoAbove = scan->previousLineStart;
    scan->previousLineStart = scan->lineStart;
  } else if (found == 2) {
    scan->lineStartTwoAbove = scan->lineStart;
    scan->previousLineStart = starts[1];
  } else {
    scan->lineStartTwoAbove = starts[2];
    scan->previousLineStart = starts[1];
  }
  scan->lineStart = starts[0];
  return static_cast<size_t>(starts[0] - offset);
}

void FailLineScan(const LineScan& scan, FileHandle file) {
  AppendAccessLog(scan.path);
  CloseFile(file);
}
