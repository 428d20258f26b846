#include <cstring>

#include "byte_filter.h"
#include "line_scan.h"
#include "prepared_strings.h"
#include "scanner.h"
#include "search_state.h"

// The hits are those of the plain byte loop, with the text scanner's restart
// rule and every byte a character of its own. As there, while every
// string's progress is 0 only a string's first byte followed by its second
// byte can leave a lasting progress, so the scan skips to such pairs and to
// line feeds and runs the exact byte loop from there until every progress
// is 0 again.
//
// The stop is tested after each hit and before each read request, so a stop
// ends the scan within kReadRequestSize bytes.

namespace {

struct ByteMatch {
  const unsigned char* text;
  int32_t length;
  int32_t progress;
};

struct BinaryScan {
  LineScan lines;
  int stringCount;
  uint32_t liveBits;    // the strings that are not empty
  uint32_t emptyBits;   // empty strings, found on every line that holds a byte
  uint32_t activeBits;  // strings whose progress is not 0
  bool stopped;         // a stop was seen after a hit
  bool crossesLines;    // some string holds a line feed, so a match may span lines
  int64_t blockOffset;  // file offset of the block's first byte
  ByteMatch strings[kMaxSearchStrings];
  uint32_t startBits[256];  // the live strings that begin with each byte
  PairFilter filter;
};

void PrepareStrings(BinaryScan* scan, const char* const* strings) {
  ClearPairFilter(&scan->filter);
  std::memset(scan->startBits, 0, sizeof scan->startBits);
  scan->liveBits = 0;
  scan->emptyBits = 0;
  scan->crossesLines = false;
  for (int i = 0; i < scan->stringCount; ++i) {
    ByteMatch& match = scan->strings[i];
    scan->crossesLines = scan->crossesLines || std::strchr(strings[i], '\n') != nullptr;
    match = ByteMatch{reinterpret_cast<const unsigned char*>(strings[i]),
                      static_cast<int32_t>(std::strlen(strings[i])), 0};
    if (match.length == 0) {
      scan->emptyBits |= 1u << i;
      continue;
    }
    scan->liveBits |= 1u << i;
    scan->startBits[match.text[0]] |= 1u << i;
    if (match.length == 1)
      AddAnyPair(&scan->filter, match.text[0]);
    else
      AddPair(&scan->filter, match.text[0], match.text[1]);
  }
  FinishPairFilter(&scan->filter);
}

// Everything but the line bookkeeping, ready for the first block: from the
// thread's last preparation when it was made from the same strings.
void PrepareScan(BinaryScan* scan, int stringCount, const char* const* strings) {
  thread_local PreparedStrings<BinaryScan> kept;
  const LineScan lines = scan->lines;
  if (const BinaryScan* made = kept.Find(lines.options, stringCount, strings, nullptr)) {
    *scan = *made;
    scan->lines = lines;
    for (int i = 0; i < stringCount; ++i)
      scan->strings[i].text = reinterpret_cast<const unsigned char*>(strings[i]);
    return;
  }
  scan->stringCount = stringCount;
  scan->activeBits = 0;
  scan->stopped = false;
  scan->blockOffset = 0;
  PrepareStrings(scan, strings);
  kept.Keep(*scan);
}

void StepString(BinaryScan* scan, int i, unsigned char byte) {
  ByteMatch& match = scan->strings[i];
  if (byte == match.text[match.progress])
    match.progress += 1;
  else if (byte == match.text[0])
    match.progress = 1;
  else
    match.progress = 0;
  SettleProgress(&scan->lines, &scan->activeBits, i, &match.progress, match.length);
}

// A string at progress 0 stays there unless the byte is its first one, so
// only the strings that begin with the byte are tried besides the active.
void CompareByte(BinaryScan* scan, unsigned char byte) {
  const uint32_t starting = scan->startBits[byte] & ~scan->activeBits;
  for (uint32_t active = scan->activeBits; active != 0; active &= active - 1)
    StepString(scan, __builtin_ctz(active), byte);
  for (uint32_t start = starting; start != 0; start &= start - 1)
    StepString(scan, __builtin_ctz(start), byte);
}

// The line feed at block index i; the line holds it, so the empty strings
// count as found.
void EndLineAt(BinaryScan* scan, size_t i) {
  scan->lines.foundBits |= scan->emptyBits;
  scan->lines.bytesConsumed = scan->blockOffset + static_cast<int64_t>(i) + 1;
  if (EndLine(&scan->lines))
    scan->stopped = IsStopRequested();
}

// The exact byte loop from byte i until every progress is 0 (returning the
// index after the last byte taken), the block ends or a stop is seen.
size_t ScanExactly(BinaryScan* scan, const unsigned char* data, size_t i, size_t size) {
  while (i < size) {
    const unsigned char byte = data[i];
    CompareByte(scan, byte);
    if (byte == '\n') {
      EndLineAt(scan, i);
      if (scan->stopped)
        return i + 1;
    }
    ++i;
    if (scan->activeBits == 0)
      return i;
  }
  return size;
}

// A stop of the filter at byte i, a set pair or a line feed, with every
// progress 0 before it. Returns the index to go on from.
size_t TakeFlaggedByte(BinaryScan* scan, const unsigned char* data, size_t i, size_t size) {
  if (HasPair(scan->filter, data[i], data[i + 1]))
    return ScanExactly(scan, data, i, size);
  EndLineAt(scan, i);
  return i + 1;
}

// What the scan looks for next: while no string was found on the line and
// none is empty, pairs that may begin a match, passing the line feeds on
// the way (the lines they end cannot match); on a line that matches already
// and whose end sets every progress to 0, only its end; else pairs and
// line ends.
StopAt WhatStops(const BinaryScan& scan) {
  if (scan.lines.foundBits == 0 && scan.emptyBits == 0)
    return StopAt::PairsPassingLines;
  if (!scan.crossesLines && IsLineDecided(scan.lines))
    return StopAt::LineFeeds;
  return StopAt::PairsAndLineFeeds;
}

// One block of the file. False when a stop was seen after a hit.
bool ScanBinaryBlock(BinaryScan* scan, const unsigned char* data, size_t size) {
  size_t i = scan->activeBits != 0 ? ScanExactly(scan, data, 0, size) : 0;
  // The filter reads the byte after each position, so the last byte of the
  // block is left to the exact loop.
  const size_t limit = size - 1;
  while (!scan->stopped && i < limit) {
    const FilterStop stop = NextStop(scan->filter, data, i, limit, WhatStops(*scan), false, false);
    if (stop.lineFeedsPassed != 0)
      PassLines(&scan->lines, scan->blockOffset, stop.lineFeedsPassed, stop.afterLastLineFeeds);
    i = stop.at;
    if (i < limit)
      i = TakeFlaggedByte(scan, data, i, size);
  }
  if (!scan->stopped && i == limit)
    ScanExactly(scan, data, limit, size);
  return !scan->stopped;
}

}  // namespace

void ScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                    const char* const* strings, const char* const* /*kindMaps*/) {
  BinaryScan scan;
  const FileHandle file = BeginLineScan(&scan.lines, options, path, stringCount);
  if (file == kNoFile)
    return;
  PrepareScan(&scan, stringCount, strings);

  const auto scanBlock = [&scan](const unsigned char* data, uint32_t size) {
    const bool goOn = ScanBinaryBlock(&scan, data, size);
    scan.blockOffset += size;
    return goOn;
  };
  if (!ScanReadBlocks(scan.lines, file, scanBlock))
    return;
  // The last line holds a byte when the file does not end with a line feed.
  if (scan.blockOffset > scan.lines.lineStart)
    scan.lines.foundBits |= scan.emptyBits;
  JudgeLine(scan.lines);
  CloseFile(file);
}
