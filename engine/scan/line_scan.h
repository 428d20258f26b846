#pragma once

// The line bookkeeping and the block loop that the text and the binary
// scanner share.

#include <cstddef>
#include <cstdint>

#include "filter/byte_filter.h"
#include "text/file_encoding.h"
#include "platform/files.h"
#include "scan/hit_sink.h"
#include "scan/line_selection.h"
#include "scan/reader.h"
#include "scan/repeated_run.h"
#include "scan/search_run.h"
#include "text/search_options.h"

// One file being scanned: its path, the strings' bits and the saved starts of
// the current line and the two before it.
struct LineScan {
  const char* path;
  const char* displayName;
  const ScanReports* reports;  // where the scan reports
  SearchOptions options;
  uint32_t requiredBits;  // bit i for every string i
  uint32_t foundBits;     // bit i when string i completed on the current line
  int64_t lineNumber;
  int64_t bytesConsumed;
  int64_t lineStart;          // P0
  int64_t previousLineStart;  // P1
  int64_t lineStartTwoAbove;  // P2, the preview offset of a hit on this line
  ScannedBlock block;         // the read block being scanned; empty at the end
  bool atEnd;                 // the file is read to its end
  FileEncoding encoding;      // how its characters are read
  uint32_t markSize = 0;      // the bytes of its byte-order mark
  // What the sink is given of the lines (nullptr: the default), the lines
  // selected so far and those still to pass on once their limit is met.
  const LineSelection* selection = nullptr;
  int64_t selectedLines = 0;
  int64_t linesAfterLimit = 0;
  bool closesFile = true;  // false for standard input, which stays open
};

// Shows the path in the status, empties the reader and opens the file; a
// file that cannot be opened goes to the AccessLog and gives kNoFile, as
// the run's excluded file does without a word. *knownEmpty as
// OpenFileUnlessExcluded gives it.
FileHandle BeginLineScan(LineScan* scan, SearchOptions options, const char* path, int stringCount,
                         const ScanReports& reports, bool* knownEmpty);

// Reports the current line when its found bits satisfy AND or OR (or, by
// the selection, do not), or passes it on as another line; true when the
// sink was given it.
bool JudgeLine(LineScan& scan);

// At a line feed (bytesConsumed just after it): judge the line, then start
// the next one after it. True when the sink was given the line.
bool EndLine(LineScan* scan);

// Whether the selection has all it asked for of the file: its limit of
// selected lines, and the lines to pass on after them.
inline bool HasAllLines(const LineScan& scan) {
  return scan.selection != nullptr && scan.selectedLines == scan.selection->mostLines &&
         scan.linesAfterLimit == 0;
}

// Whether the current line matches already, whatever else it holds.
inline bool IsLineDecided(const LineScan& scan) {
  return (scan.options & MODE_ANY) ? scan.foundBits != 0 : scan.foundBits == scan.requiredBits;
}

// The next line begins at offset start. Line numbers are 64-bit: no file
// holds more line feeds than that.
inline void StartNextLine(LineScan* scan, int64_t start) {
  scan->lineStartTwoAbove = scan->previousLineStart;
  scan->previousLineStart = scan->lineStart;
  scan->lineStart = start;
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

// After a run of one character moved string i's progress: as
// SettleProgress, the string counting for the line when it completed
// during the run.
inline void SettleRun(LineScan* scan, uint32_t* activeBits, int i, int32_t* progress,
                      const RunOutcome& run) {
  *progress = run.progress;
  if (run.completed)
    scan->foundBits |= 1u << i;
  if (*progress != 0)
    *activeBits |= 1u << i;
  else
    *activeBits &= ~(1u << i);
}

// A read failed: the path goes to the AccessLog and the scan ends.
void FailLineScan(const LineScan& scan, FileHandle file);

// The scan of the file ends: it is closed (standard input is not) and the
// sink is told; complete as ScannedFile has it.
void EndLineScan(const LineScan& scan, FileHandle file, bool complete);

// What the block loop takes from a search's preparation.
struct PreparedLines {
  // Set for the pairs that may begin a lasting match: while every progress
  // is 0, only a string's first character followed by a character that
  // continues it changes anything.
  PairFilter filter;
  uint32_t everyLineBits;  // strings found on every line that holds a byte
  bool crossesLines;       // some string holds a line feed, so a match may span lines
  // Each string keyed on its rarest pair, when that is not its first for
  // some string and no string holds a line feed: every match holds its
  // key, so while no string was found on the line the scan skips to the
  // keys and runs the filter above only from where a match holding the key
  // could begin, after the last reset byte before it.
  bool keyed;
  PairFilter keys;
  // A byte that is a character of its own wherever a character starts at
  // it, and in no string: after such a character every progress is 0.
  bool resetBytes[256];
};

// An empty filter, no string on every line and none across lines.
void ClearPreparedLines(PreparedLines* lines);

// The state of one file that the block loop keeps besides its lines.
struct BlockScan {
  LineScan lines;
  uint32_t activeBits;  // strings whose progress is not 0
  bool stopped;         // a stop was seen after a hit, or the selection has its lines
  // Lines where nothing was found may be passed unseen: the selection wants
  // only the matching ones.
  bool passesLines;
};

// The line feed whose next byte is at block index end.
inline void EndLineBefore(BlockScan* scan, const PreparedLines& prepared, size_t end) {
  scan->lines.foundBits |= prepared.everyLineBits;  // the line holds the line feed
  scan->lines.bytesConsumed = scan->lines.block.offset + static_cast<int64_t>(end);
  if (EndLine(&scan->lines))
    scan->stopped = scan->lines.reports->run->IsStopRequested() || HasAllLines(scan->lines);
}

// What the scan looks for next: while no string was found on the line,
// pairs that may begin a match, passing the line feeds on the way (the
// lines they end cannot match); on a line that matches already and whose
// end sets every progress to 0, only its end; else pairs and line ends.
inline StopAt WhatStops(const BlockScan& scan, const PreparedLines& prepared) {
  if (scan.lines.foundBits == 0 && prepared.everyLineBits == 0 && scan.passesLines)
    return StopAt::PairsPassingLines;
  if (!prepared.crossesLines && IsLineDecided(scan.lines))
    return StopAt::LineFeeds;
  return StopAt::PairsAndLineFeeds;
}

// The filter stops of an encoding whose characters are a byte or two and
// whose line feed is the byte 0x0A wherever it starts a character. Chars
// gives StartsCharacter(data, known, i): whether byte i starts a
// character, known <= i being a character start.
template <typename Chars>
struct LineFeedBytes {
  // The filter reads this many bytes after each position it looks at.
  static constexpr size_t kBytesAfterStop = 1;

  // The next stop of filter from byte i before end (known as in
  // TakeFlaggedByte): each 0x0A byte that it passes ends a line, unless it
  // is told that the byte may be a trail byte.
  static FilterStop FindStop(const PairFilter& filter, const unsigned char* data, size_t i,
                             size_t end, StopAt what, size_t known) {
    return NextStop(filter, data, i, end, what, Chars::kTrailLineFeeds,
                    Chars::LeadBefore(data, known, i));
  }

  // Whether filter holds the pair that stopped it at byte i.
  static bool HasStartPair(const PairFilter& filter, const unsigned char* data, size_t i) {
    return HasPair(filter, data[i], data[i + 1]);
  }

  // A filter stop at byte i: true with the character start to take it from,
  // false when byte i is inside a character (then a character starts after
  // it).
  static bool StopStart(const unsigned char* data, size_t* known, size_t i, size_t* start) {
    if (!Chars::StartsCharacter(data, *known, i)) {
      *known = i + 1;
      return false;
    }
    *start = i;
    return true;
  }

  // Whether the character at start is a line feed; *end is the index after it.
  static bool LineFeedAt(const unsigned char* data, size_t start, size_t* end) {
    *end = start + 1;
    return data[start] == '\n';
  }

  // The start of the character that the block's last byte belongs to, when
  // the filter, which reads the byte after each position, went on to it
  // (from is that byte) and has not looked at it: true with *start.
  static bool LastStart(const unsigned char* data, size_t known, size_t from, size_t size,
                        size_t* start) {
    *start = size - 1;
    return from == size - 1 && Chars::StartsCharacter(data, known, size - 1);
  }
};

// The block loop. A scanner Scan gives it
//   BlockScan block; const Prepared* prepared, whose options and
//   stringCount it reads; const PreparedLines& Lines() const;
//   using Chars = the type of its decoder's character bounds, with
//     kBytesAfterStop, and Bounds(), which gives them (a decoder that keeps
//     what it learned of the block, as ISO-2022-JP's does): FindStop,
//     HasStartPair, StopStart, LineFeedAt and LastStart, as LineFeedBytes
//     gives them, which reads
//     static constexpr bool kTrailLineFeeds (a line feed may be a trail byte)
//     and static bool LeadBefore(data, known, i): whether byte i - 1, read
//     from known, is a byte after which a line feed may be a trail byte;
//   bool IsInMatch() const: a progress or a pending character goes on from
//     the block before;
//   size_t ScanExactly(data, i, size): the exact loop from character start i
//     (or, at 0, from the pending character) until every progress is 0 at a
//     character start, the block ends or a stop is seen; the index it ended;
//   void FinishFile(): takes what the decoder holds at the end of the file.
//
// A filter stop at byte i, a set pair or a 0x0A byte, known being a
// character start at or before it with every progress 0 there: the index to
// go on from. A pair may be keyed on bytes after its character's start.
template <typename Scan>
size_t TakeFlaggedByte(Scan* scan, const unsigned char* data, size_t i, size_t size,
                       size_t* known) {
  auto&& chars = scan->Bounds();
  size_t start;
  if (!chars.StopStart(data, known, i, &start))
    return i + 1;
  if (chars.HasStartPair(scan->Lines().filter, data, i))
    return *known = scan->ScanExactly(data, start, size);
  size_t end;
  if (!chars.LineFeedAt(data, start, &end))
    return i + 1;  // a 0x0A byte inside a character of two bytes
  EndLineBefore(&scan->block, scan->Lines(), end);
  return *known = end;
}

// The next stop of filter from byte i before end, which it reads up to
// data[end], the lines on the way passed (known as in TakeFlaggedByte).
template <typename Scan>
FilterStop PassToStop(Scan* scan, const PairFilter& filter, const unsigned char* data, size_t i,
                      size_t end, StopAt what, size_t* known) {
  BlockScan& block = scan->block;
  const FilterStop stop = scan->Bounds().FindStop(filter, data, i, end, what, *known);
  if (stop.lineFeedsPassed != 0) {
    PassLines(&block.lines, block.lines.block.offset, stop.lineFeedsPassed,
              stop.afterLastLineFeeds);
    *known = stop.afterLastLineFeeds[0];
  }
  return stop;
}

// The filter from byte i to its next stop before end, and that stop taken:
// the index to go on from.
template <typename Scan>
size_t TakeNextStop(Scan* scan, const unsigned char* data, size_t i, size_t end, size_t size,
                    size_t* known) {
  const PreparedLines& prepared = scan->Lines();
  const FilterStop stop =
      PassToStop(scan, prepared.filter, data, i, end, WhatStops(scan->block, prepared), known);
  return stop.at < end ? TakeFlaggedByte(scan, data, stop.at, size, known) : stop.at;
}

// The filter from byte i (known as in TakeFlaggedByte) until end.
template <typename Scan>
size_t RunFilterTo(Scan* scan, const unsigned char* data, size_t i, size_t end, size_t size,
                   size_t* known) {
  while (!scan->block.stopped && i < end)
    i = TakeNextStop(scan, data, i, end, size, known);
  return i;
}

// With keys, while no string was found on the line: from byte i (known as
// in TakeFlaggedByte) to the next key, or to limit, and from the last reset
// byte before it the filter to just past it. The index to go on from.
template <typename Scan>
size_t SkipToKey(Scan* scan, const unsigned char* data, size_t i, size_t limit, size_t size,
                 size_t* known) {
  auto&& chars = scan->Bounds();
  const PreparedLines& prepared = scan->Lines();
  BlockScan& block = scan->block;
  const FilterStop stop =
      PassToStop(scan, prepared.keys, data, i, limit, StopAt::PairsPassingLines, known);
  if (stop.lineFeedsPassed != 0)
    i = *known;
  const size_t at = stop.at;
  if (at < limit && !chars.HasStartPair(prepared.keys, data, at)) {
    // A 0x0A byte after a byte of the lead ranges. No string holds the byte
    // 0x0A, so every progress is 0 after it, trail byte or not.
    size_t start, end;
    if (chars.StopStart(data, known, at, &start) && chars.LineFeedAt(data, start, &end)) {
      EndLineBefore(&block, prepared, end);
      return *known = end;
    }
    return *known = at + 1;
  }
  // A match holding the key at `at`, or going on past limit, begins after
  // the last reset byte before it that is a character; with none, the
  // filter goes on from i. A lead byte takes any byte as its trail byte.
  const size_t end = at < limit ? at + 1 : limit;
  size_t from = i;
  for (size_t q = end; q > i; --q) {
    size_t searched = *known, start;
    if (prepared.resetBytes[data[q - 1]] && chars.StopStart(data, &searched, q - 1, &start) &&
        start == q - 1) {
      from = *known = q;
      break;
    }
  }
  return RunFilterTo(scan, data, from, end, size, known);
}

// One block of the file. False when a stop was seen after a hit, or the
// selection has its lines. A Scan whose kTakesEveryCharacter is set (for
// whole words, which look at the characters around each match) takes the
// whole block in its exact loop.
template <typename Scan>
bool ScanBlock(Scan* scan, const unsigned char* data, size_t size) {
  if constexpr (Scan::kTakesEveryCharacter) {
    for (size_t i = 0; !scan->block.stopped && i < size;)
      i = scan->ScanExactly(data, i, size);
    return !scan->block.stopped;
  }
  using Chars = typename Scan::Chars;
  const PreparedLines& prepared = scan->Lines();
  BlockScan& block = scan->block;
  size_t known = 0;  // a character start with every progress 0
  if (scan->IsInMatch())
    known = scan->ScanExactly(data, 0, size);
  // The filter reads bytes after each position, so the last bytes of the
  // block are left to the exact loop.
  const size_t limit = size > Chars::kBytesAfterStop ? size - Chars::kBytesAfterStop : 0;
  size_t i = known;
  while (!block.stopped && i < limit) {
    if (prepared.keyed && WhatStops(block, prepared) == StopAt::PairsPassingLines)
      i = SkipToKey(scan, data, i, limit, size, &known);
    else
      i = TakeNextStop(scan, data, i, limit, size, &known);
  }
  size_t last;
  if (!block.stopped && i >= limit && scan->Bounds().LastStart(data, known, i, size, &last))
    for (size_t at = last; !block.stopped && at < size;)
      at = scan->ScanExactly(data, at, size);
  return !block.stopped;
}

// A file opened for the block loop, with its first read block.
struct OpenedLines {
  LineScan lines;
  FileHandle file;
  const unsigned char* data;  // the first block
  uint32_t size;
  int result;  // of its read: 1, 0 at the end of the file, -1 when it failed
};

// Shows the path in the status, empties the reader, opens the file and
// takes its first block. False when the file cannot be opened: it went to
// the AccessLog.
bool OpenLines(OpenedLines* opened, SearchOptions options, const char* path, int stringCount,
               const ScanReports& reports);

// The encoding of an opened text file: told from its first block with
// detectsEncodings, else fixedEncoding, whose own byte-order mark is no
// text.
DetectedEncoding OpenedEncoding(bool detectsEncodings, FileEncoding fixedEncoding,
                                const OpenedLines& opened);

// The same of standard input, named name, which stays open. With
// fillsFirstBlock its first block is read until it is full or the input
// ends, so that its encoding is told from as many bytes as a file's.
void OpenStandardInputLines(OpenedLines* opened, SearchOptions options, const char* name,
                            int stringCount, const ScanReports& reports, bool fillsFirstBlock);

// Scans an opened file with a fresh Scan of prepared, the first skip bytes
// of its first block (a byte-order mark) being no text: gives its read
// blocks in turn to ScanBlock; at the end of the file scan.FinishFile()
// takes what the decoder holds and the last line, when it holds a byte, is
// judged. The stop is tested after each hit and before each read request,
// so a stop ends the scan within kReadRequestSize bytes; the scan ends too
// once prepared.selection has its lines. A report that runs out of memory
// throws through it: the file is closed on the way.
template <typename Scan, typename Prepared>
void ScanOpenedLines(const Prepared& prepared, const OpenedLines& opened, uint32_t skip) try {
  Scan scan{};  // every progress 0, the decoder ready
  scan.prepared = &prepared;
  BlockScan& block = scan.block;
  block.lines = opened.lines;
  const LineSelection& selection = prepared.selection;
  block.lines.selection = &selection;
  block.lines.linesAfterLimit = selection.passesOthers ? selection.linesAfterLast : 0;
  block.passesLines = !selection.invert && !selection.passesOthers;
  const FileHandle file = opened.file;
  const ScanReports& reports = *opened.lines.reports;
  const unsigned char* data = opened.data + skip;
  uint32_t size = opened.size - skip;
  int64_t offset = skip;
  for (int result = opened.result; result != 0; result = TakeReadBlock(file, &data, &size)) {
    if (result < 0) {
      FailLineScan(block.lines, file);
      return;
    }
    block.lines.block = ScannedBlock{file, data, size, offset};
    if (reports.run->IsStopRequested() || (size != 0 && !ScanBlock(&scan, data, size))) {
      EndLineScan(block.lines, file, !reports.run->IsStopRequested() && HasAllLines(block.lines));
      return;
    }
    reports.sink->PassBlock(block.lines.block, block.lines.lineStart);
    offset += size;
    block.lines.block = ScannedBlock{file, nullptr, 0, offset};
  }
  block.lines.atEnd = true;
  scan.FinishFile();
  // The last line holds a byte when the file does not end with a line feed.
  if (block.lines.block.offset > block.lines.lineStart) {
    block.lines.foundBits |= scan.Lines().everyLineBits;
    JudgeLine(block.lines);
  }
  EndLineScan(block.lines, file, true);
} catch (...) {
  if (opened.lines.closesFile)
    CloseFile(opened.file);
  throw;
}

// Scans the file at path with a fresh Scan of prepared.
template <typename Scan, typename Prepared>
void ScanLines(const Prepared& prepared, const char* path, const ScanReports& reports) {
  OpenedLines opened;
  if (OpenLines(&opened, prepared.options, path, prepared.stringCount, reports))
    ScanOpenedLines<Scan>(prepared, opened, 0);
}
