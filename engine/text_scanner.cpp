#include <array>
#include <cstring>

#include "byte_filter.h"
#include "line_scan.h"
#include "prepared_strings.h"
#include "scanner.h"
#include "search_state.h"
#include "sjis.h"

// The hits are those of the plain loop: decode each character, fold it,
// step every string (on a mismatch only the string's first character may
// restart it), judge the line at each line feed that is a character.
//
// The loop is fast because most characters change nothing. While every
// string's progress is 0, a character that is no string's first character
// leaves all of them at 0. A first character followed by a character that
// does not continue the string sets its progress for one character only:
// that next character leaves the string just as a fresh start there would.
// So while all progress is 0 the scan looks only at raw byte pairs that may
// be a first character and its continuation (a PairFilter), and at line
// feeds; from such a pair the exact character loop runs until every
// progress is 0 again. Whether a flagged byte starts a character is decided
// exactly from the bytes since the last known character start. The line
// feeds of lines where nothing was found are only counted, and on a line
// that matches already only its end is looked for.
//
// The stop is tested after each hit and before each read request, so a stop
// ends the scan within kReadRequestSize bytes.

namespace {

// Only the codes 0x8140-0x8396 and the single-byte letters fold to another
// code; their folded codes are kept per option pair, so a character folds
// by one lookup.
constexpr int32_t kFoldFirst = 0x8140;
constexpr int32_t kFoldLast = 0x8396;

struct FoldTable {
  int32_t single[256];
  int32_t range[kFoldLast - kFoldFirst + 1];
};

const FoldTable& FoldTableFor(SearchOptions options) {
  static const std::array<FoldTable, 4> tables = [] {
    std::array<FoldTable, 4> made{};
    for (int i = 0; i < 4; ++i) {
      const SearchOptions folding = i * MODE_MATCH_CASE;
      for (int32_t code = 0; code < 256; ++code)
        made[i].single[code] = FoldChar(code, folding);
      for (int32_t code = kFoldFirst; code <= kFoldLast; ++code)
        made[i].range[code - kFoldFirst] = FoldChar(code, folding);
    }
    return made;
  }();
  return tables[(options & (MODE_MATCH_CASE | MODE_MATCH_WIDTH)) / MODE_MATCH_CASE];
}

// FoldChar by the table.
inline int32_t Fold(const FoldTable& table, int32_t code) {
  if (code < 256)
    return table.single[code];
  if (code >= kFoldFirst && code <= kFoldLast)
    return table.range[code - kFoldFirst];
  return code;
}

// A character of a search string; width 0 when there is none.
struct StringChar {
  int32_t code;
  int32_t width;
};

// The character at byte offset p of a search string, decoded exactly like
// the file's bytes, katakana-and-mark pairs included. The terminating NUL
// and a lone lead byte at the end are no character, so nothing beyond the
// string or its KindMap is ever read.
StringChar StringCharAt(const char* text, const char* kindMap, int32_t p) {
  const char kind = kindMap[p];
  if (kind != KIND_SINGLE && kind != KIND_LEAD)
    return {0, 0};
  const auto byte = static_cast<unsigned char>(text[p]);
  const auto next = static_cast<unsigned char>(text[p + 1]);
  if (kind == KIND_LEAD)
    return next != 0 ? StringChar{byte * 256 + next, 2} : StringChar{0, 0};
  if (IsHalfWidthKatakana(byte) && IsVoicingMark(next))
    return {byte * 256 + next, 2};
  return {byte, 1};
}

// The folded characters of a string's first bytes are kept; longer
// strings decode the rest as they go.
constexpr int32_t kCachedStringBytes = 64;

// The match state of one search string.
struct StringMatch {
  const char* text;
  const char* kindMap;
  int32_t length;
  int32_t progress;    // bytes matched so far
  int32_t firstCode;   // folded code of the first character
  int32_t firstWidth;
  StringChar folded[kCachedStringBytes];  // the folded character at each offset
};

// The decoder's states: ready for a new character, after a lead byte, and
// after a half-width katakana that may take a voicing mark.
enum class Decoder { Ready, AfterLead, AfterKatakana };

struct TextScan {
  LineScan lines;
  int stringCount;
  uint32_t liveBits;    // strings that can be found at all
  uint32_t activeBits;  // strings whose progress is not 0
  bool stopped;         // a stop was seen after a hit
  bool crossesLines;    // some string holds a line feed, so a match may span lines
  Decoder state;
  int32_t pending;
  int64_t blockOffset;  // file offset of the block's first byte
  const FoldTable* fold;
  StringMatch strings[kMaxSearchStrings];
  // The live strings whose first code falls in each bucket of FirstBucket.
  uint32_t startBits[256];
  PairFilter filter;
};

inline unsigned FirstBucket(int32_t code) { return static_cast<unsigned>(code ^ code >> 8) & 0xFF; }

// Raw file characters that fold to a code: one or two bytes.
struct RawChar {
  unsigned char bytes[2];
  int length;
};
constexpr int kMaxRawChars = 16;

// Whether a code above 0xFF can be read from a file as one character: a
// lead byte with any trail byte, or a katakana with its voicing mark.
bool IsRawDoubleChar(int32_t code) {
  if (code < 256 || code > 0xFFFF)
    return false;
  const auto high = static_cast<unsigned char>(code >> 8);
  return IsLeadByte(high) ||
         (IsHalfWidthKatakana(high) && IsVoicingMark(static_cast<unsigned char>(code)));
}

void AddRawChar(RawChar* chars, int* count, int32_t raw) {
  if (*count == kMaxRawChars)
    return;  // never reached: no code has that many forms
  RawChar& c = chars[(*count)++];
  if (raw < 256)
    c = RawChar{{static_cast<unsigned char>(raw), 0}, 1};
  else
    c = RawChar{{static_cast<unsigned char>(raw >> 8), static_cast<unsigned char>(raw)}, 2};
}

// Every raw character of a file that decodes and folds to code: the
// single-byte letters of both cases, the code itself, and the codes of the
// folding range that fold to it.
int RawCharsOf(int32_t code, SearchOptions options, RawChar* chars) {
  int count = 0;
  for (const int32_t single : {code, code + 0x20})
    if (single < 256 && !IsLeadByte(static_cast<unsigned char>(single)) &&
        FoldChar(single, options) == code)
      AddRawChar(chars, &count, single);
  if (IsRawDoubleChar(code) && (code < kFoldFirst || code > kFoldLast) &&
      FoldChar(code, options) == code)
    AddRawChar(chars, &count, code);
  const FoldTable& table = FoldTableFor(options);
  for (int32_t raw = kFoldFirst; raw <= kFoldLast; ++raw)
    if (table.range[raw - kFoldFirst] == code)
      AddRawChar(chars, &count, raw);
  return count;
}

// Whether the string's characters reach its end: one ending in a lone lead
// byte stops short and is never found.
bool IsFindable(const StringMatch& match) {
  int32_t p = 0;
  while (p < match.length) {
    const StringChar c = StringCharAt(match.text, match.kindMap, p);
    if (c.width == 0)
      return false;
    p += c.width;
  }
  return p > 0;
}

// The pairs that may begin a lasting match: each raw form of the first
// character, and for a one-byte form the first byte of each raw form of the
// second character.
void AddStartPairs(PairFilter* filter, const StringMatch& match, SearchOptions options) {
  bool nextSeen[256] = {};
  const bool anyNext = match.length == match.firstWidth;
  if (!anyNext) {
    const StringChar second = StringCharAt(match.text, match.kindMap, match.firstWidth);
    RawChar chars[kMaxRawChars];
    const int count = RawCharsOf(FoldChar(second.code, options), options, chars);
    for (int i = 0; i < count; ++i)
      nextSeen[chars[i].bytes[0]] = true;
  }
  RawChar firsts[kMaxRawChars];
  const int count = RawCharsOf(match.firstCode, options, firsts);
  for (int i = 0; i < count; ++i) {
    const RawChar& f = firsts[i];
    if (f.length == 2)
      AddPair(filter, f.bytes[0], f.bytes[1]);
    else if (anyNext)
      AddAnyPair(filter, f.bytes[0]);
    else
      for (int b = 0; b < 256; ++b)
        if (nextSeen[b])
          AddPair(filter, f.bytes[0], static_cast<unsigned char>(b));
  }
}

void PrepareStrings(TextScan* scan, const char* const* strings, const char* const* kindMaps) {
  ClearPairFilter(&scan->filter);
  std::memset(scan->startBits, 0, sizeof scan->startBits);
  scan->liveBits = 0;
  scan->crossesLines = false;
  for (int i = 0; i < scan->stringCount; ++i) {
    StringMatch& match = scan->strings[i];
    scan->crossesLines = scan->crossesLines || std::strchr(strings[i], '\n') != nullptr;
    match.text = strings[i];
    match.kindMap = kindMaps[i];
    match.length = static_cast<int32_t>(std::strlen(strings[i]));
    match.progress = 0;
    match.firstCode = -1;
    match.firstWidth = 0;
    if (!IsFindable(match))
      continue;
    for (int32_t p = 0; p < match.length && p < kCachedStringBytes; ++p) {
      const StringChar c = StringCharAt(match.text, match.kindMap, p);
      match.folded[p] = {c.width != 0 ? FoldChar(c.code, scan->lines.options) : -1, c.width};
    }
    const StringChar first = StringCharAt(match.text, match.kindMap, 0);
    match.firstCode = FoldChar(first.code, scan->lines.options);
    match.firstWidth = first.width;
    scan->liveBits |= 1u << i;
    scan->startBits[FirstBucket(match.firstCode)] |= 1u << i;
    AddStartPairs(&scan->filter, match, scan->lines.options);
  }
  FinishPairFilter(&scan->filter);
}

// Everything but the line bookkeeping, ready for the first block: from the
// thread's last preparation when it was made from the same strings.
void PrepareScan(TextScan* scan, int stringCount, const char* const* strings,
                 const char* const* kindMaps) {
  thread_local PreparedStrings<TextScan> kept;
  const LineScan lines = scan->lines;
  if (const TextScan* made = kept.Find(lines.options, stringCount, strings, kindMaps)) {
    *scan = *made;
    scan->lines = lines;
    for (int i = 0; i < stringCount; ++i) {
      scan->strings[i].text = strings[i];
      scan->strings[i].kindMap = kindMaps[i];
    }
    return;
  }
  scan->stringCount = stringCount;
  scan->activeBits = 0;
  scan->stopped = false;
  scan->state = Decoder::Ready;
  scan->pending = 0;
  scan->blockOffset = 0;
  scan->fold = &FoldTableFor(lines.options);
  PrepareStrings(scan, strings, kindMaps);
  kept.Keep(*scan);
}

// The folded character of a string at its progress.
StringChar ExpectedChar(const TextScan& scan, const StringMatch& match) {
  if (match.progress < kCachedStringBytes)
    return match.folded[match.progress];
  const StringChar c = StringCharAt(match.text, match.kindMap, match.progress);
  return {Fold(*scan.fold, c.code), c.width};
}

// Steps string i by a folded character of the file. On a mismatch the
// character may start a new match; no other fallback is tried, so "aab" is
// not found in "aaab".
void StepString(TextScan* scan, int i, int32_t code) {
  StringMatch& match = scan->strings[i];
  if (match.progress == 0) {
    match.progress = match.firstWidth;  // only called when code is the first code
  } else {
    const StringChar expected = ExpectedChar(*scan, match);
    if (code == expected.code)
      match.progress += expected.width;
    else if (code == match.firstCode)
      match.progress = match.firstWidth;
    else
      match.progress = 0;
  }
  SettleProgress(&scan->lines, &scan->activeBits, i, &match.progress, match.length);
}

// Compares a folded character of the file with every live string at its
// progress. A string at progress 0 stays there unless the character is its
// first one, so only the strings under the character's bucket are tried.
void CompareCharacter(TextScan* scan, int32_t code) {
  uint32_t starting = scan->startBits[FirstBucket(code)] & ~scan->activeBits;
  for (uint32_t active = scan->activeBits; active != 0; active &= active - 1)
    StepString(scan, __builtin_ctz(active), code);
  for (; starting != 0; starting &= starting - 1) {
    const int i = __builtin_ctz(starting);
    if (code == scan->strings[i].firstCode)
      StepString(scan, i, code);
  }
}

// The line feed whose next byte is at block index end.
void EndLineBefore(TextScan* scan, size_t end) {
  scan->lines.bytesConsumed = scan->blockOffset + static_cast<int64_t>(end);
  if (EndLine(&scan->lines))
    scan->stopped = IsStopRequested();
}

// Folds and compares a character of the file whose last byte is before
// block index end. True when the exact loop ends after it: every progress
// is 0, or a stop was seen.
inline bool TakeCharacter(TextScan* scan, int32_t code, size_t end) {
  code = Fold(*scan->fold, code);
  CompareCharacter(scan, code);
  if (code == '\n') {
    EndLineBefore(scan, end);
    if (scan->stopped)
      return true;
  }
  return scan->activeBits == 0;
}

// The character that the decoder has pending from the block before, with
// the first byte of this one: the index after it.
size_t FinishPendingCharacter(TextScan* scan, const unsigned char* data, int32_t* code) {
  const Decoder state = scan->state;
  scan->state = Decoder::Ready;
  if (state == Decoder::AfterLead) {
    *code = scan->pending + data[0];
    return 1;
  }
  if (IsVoicingMark(data[0])) {
    *code = scan->pending * 256 + data[0];
    return 1;
  }
  *code = scan->pending;  // the byte is decoded again on its own
  return 0;
}

// The exact character loop from byte i, which starts a character or (at 0)
// continues the decoder's pending one. Runs until every progress is 0 at a
// character start (returning that index), the block ends or a stop is seen.
// A character that the block ends inside is left pending in the decoder.
size_t ScanExactly(TextScan* scan, const unsigned char* data, size_t i, size_t size) {
  int32_t code;
  if (scan->state != Decoder::Ready) {
    i = FinishPendingCharacter(scan, data, &code);
    if (TakeCharacter(scan, code, i))
      return i;
  }
  while (i < size) {
    const unsigned char byte = data[i];
    const bool lead = IsLeadByte(byte);
    if (!lead && !IsHalfWidthKatakana(byte)) {
      code = byte;
      i += 1;
    } else if (i + 1 == size) {
      scan->pending = lead ? byte * 256 : byte;
      scan->state = lead ? Decoder::AfterLead : Decoder::AfterKatakana;
      return size;
    } else if (lead || IsVoicingMark(data[i + 1])) {
      code = byte * 256 + data[i + 1];
      i += 2;
    } else {
      code = byte;  // a katakana without a voicing mark
      i += 1;
    }
    if (TakeCharacter(scan, code, i))
      return i;
  }
  return size;
}

// Whether byte i is no trail byte, given that known <= i starts a
// character: lead bytes and trail bytes alternate through a run of bytes
// in the lead-byte ranges, and a byte outside them is never a lead byte.
bool IsLeadOrSingle(const unsigned char* data, size_t known, size_t i) {
  size_t runStart = i;
  while (runStart > known && IsLeadByte(data[runStart - 1]))
    --runStart;
  return (i - runStart) % 2 == 0;
}

// Whether byte i starts a character: no trail byte, and no voicing mark
// joined to the katakana before it.
bool StartsCharacter(const unsigned char* data, size_t known, size_t i) {
  if (!IsLeadOrSingle(data, known, i))
    return false;
  return i == known || !IsVoicingMark(data[i]) || !IsHalfWidthKatakana(data[i - 1]) ||
         !IsLeadOrSingle(data, known, i - 1);
}

// A stop of the filter at byte i, a set pair or a line feed, known being a
// character start at or before it with every progress 0 there. Returns the
// index to go on from.
size_t TakeFlaggedByte(TextScan* scan, const unsigned char* data, size_t i, size_t size,
                       size_t* known) {
  if (!StartsCharacter(data, *known, i))
    return *known = i + 1;  // a trail byte or a joined mark: a character starts after it
  if (HasPair(scan->filter, data[i], data[i + 1]))
    return *known = ScanExactly(scan, data, i, size);
  EndLineBefore(scan, i + 1);  // a line feed that is a character
  return *known = i + 1;
}

// What the scan looks for next: while no string was found on the line,
// pairs that may begin a match, passing the line feeds on the way (the
// lines they end cannot match); on a line that matches already and whose
// end sets every progress to 0, only its end; else pairs and line ends.
StopAt WhatStops(const TextScan& scan) {
  if (scan.lines.foundBits == 0)
    return StopAt::PairsPassingLines;
  if (!scan.crossesLines && IsLineDecided(scan.lines))
    return StopAt::LineFeeds;
  return StopAt::PairsAndLineFeeds;
}

// One block of the file. False when a stop was seen after a hit.
bool ScanTextBlock(TextScan* scan, const unsigned char* data, size_t size) {
  size_t known = 0;  // a character start with every progress 0
  if (scan->activeBits != 0 || scan->state != Decoder::Ready)
    known = ScanExactly(scan, data, 0, size);
  // The filter reads the byte after each position, so the last byte of the
  // block is left to the exact loop.
  const size_t limit = size - 1;
  size_t i = known;
  while (!scan->stopped && i < limit) {
    const bool leadBefore = i > known && IsLeadByte(data[i - 1]);
    const FilterStop stop =
        NextStop(scan->filter, data, i, limit, WhatStops(*scan), true, leadBefore);
    if (stop.lineFeedsPassed != 0) {
      PassLines(&scan->lines, scan->blockOffset, stop.lineFeedsPassed, stop.afterLastLineFeeds);
      known = stop.afterLastLineFeeds[0];
    }
    i = stop.at;
    if (i < limit)
      i = TakeFlaggedByte(scan, data, i, size, &known);
  }
  if (!scan->stopped && i == limit && StartsCharacter(data, known, limit))
    ScanExactly(scan, data, limit, size);
  return !scan->stopped;
}

}  // namespace

void ScanTextFile(SearchOptions options, const char* path, int stringCount,
                  const char* const* strings, const char* const* kindMaps) {
  TextScan scan;
  const FileHandle file = BeginLineScan(&scan.lines, options, path, stringCount);
  if (file == kNoFile)
    return;
  PrepareScan(&scan, stringCount, strings, kindMaps);

  const auto scanBlock = [&scan](const unsigned char* data, uint32_t size) {
    const bool goOn = ScanTextBlock(&scan, data, size);
    scan.blockOffset += size;
    return goOn;
  };
  if (!ScanReadBlocks(scan.lines, file, scanBlock))
    return;

  // A katakana at the very end is a character of its own; a lead byte
  // without its trail byte is dropped.
  if (scan.state == Decoder::AfterKatakana)
    CompareCharacter(&scan, Fold(*scan.fold, scan.pending));
  JudgeLine(scan.lines);
  CloseFile(file);
}
