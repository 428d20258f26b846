#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>

#include "text/shift_jis_unicode.h"
#include "scan/encoding_detection.h"
#include "scan/jis_decoders.h"
#include "scan/jis_detection.h"
#include "text/file_encoding.h"
#include "filter/jis_pairs.h"
#include "scan/line_scan.h"
#include "filter/pair_frequency.h"
#include "scan/repeated_run.h"
#include "scan/scanner.h"
#include "scan/shift_jis_decoder.h"
#include "text/shift_jis.h"
#include "scan/unicode_decoder.h"
#include "filter/unicode_pairs.h"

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

// A search string as the scan compares it.
struct PreparedString {
  const char* text;
  const char* kindMap;
  int32_t length;
  int32_t firstCode;  // folded code of the first character
  int32_t firstWidth;
  StringChar folded[kCachedStringBytes];  // the folded character at each offset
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
bool IsFindable(const PreparedString& match) {
  int32_t p = 0;
  while (p < match.length) {
    const StringChar c = StringCharAt(match.text, match.kindMap, p);
    if (c.width == 0)
      return false;
    p += c.width;
  }
  return p > 0;
}

// The raw byte pairs at which the character at byte p of a string can
// stand in a file: each raw form of it, and for a one-byte form the first
// byte of each raw form of the next character. pair(b0, b1) is called for
// each; anyNext(b0) for a one-byte form of the last character, which any
// byte may follow.
template <typename Pair, typename AnyNext>
void ForEachKeyPair(const PreparedString& match, int32_t p, SearchOptions options, Pair pair,
                    AnyNext anyNext) {
  const StringChar here = StringCharAt(match.text, match.kindMap, p);
  bool nextSeen[256] = {};
  const bool last = p + here.width == match.length;
  if (!last) {
    const StringChar next = StringCharAt(match.text, match.kindMap, p + here.width);
    RawChar chars[kMaxRawChars];
    const int count = RawCharsOf(FoldChar(next.code, options), options, chars);
    for (int i = 0; i < count; ++i)
      nextSeen[chars[i].bytes[0]] = true;
  }
  RawChar forms[kMaxRawChars];
  const int count = RawCharsOf(FoldChar(here.code, options), options, forms);
  for (int i = 0; i < count; ++i) {
    const RawChar& f = forms[i];
    if (f.length == 2)
      pair(f.bytes[0], f.bytes[1]);
    else if (last)
      anyNext(f.bytes[0]);
    else
      for (int b = 0; b < 256; ++b)
        if (nextSeen[b])
          pair(f.bytes[0], static_cast<unsigned char>(b));
  }
}

// Adds the pairs of the character at byte p of a string to filter.
void AddKeyPairs(PairFilter* filter, const PreparedString& match, int32_t p,
                 SearchOptions options) {
  ForEachKeyPair(
      match, p, options, [filter](unsigned char b0, unsigned char b1) { AddPair(filter, b0, b1); },
      [filter](unsigned char b0) { AddAnyPair(filter, b0); });
}

// The byte offset of the character whose pairs the keys take for a string:
// the one whose pairs occur least by the table of pair frequencies, the
// first of equals; a last one-byte character, which any byte may follow,
// only when the string has no other.
int32_t RarestKeyOffset(const PreparedString& match, SearchOptions options) {
  int32_t best = 0;
  uint64_t bestCost = UINT64_MAX;
  for (int32_t p = 0; p < match.length; p += StringCharAt(match.text, match.kindMap, p).width) {
    uint64_t cost = 0;
    bool anyNext = false;
    ForEachKeyPair(
        match, p, options,
        [&cost](unsigned char b0, unsigned char b1) { cost += PairCost(b0, b1); },
        [&anyNext](unsigned char) { anyNext = true; });
    if (!anyNext && cost < bestCost) {
      best = p;
      bestCost = cost;
    }
  }
  return best;
}

}  // namespace

// The strings as the characters of one kind of file meet them: in a
// Shift-JIS file as typed, in a UTF-8 or UTF-16 file through Unicode.
struct CharMatching {
  bool throughUnicode;
  PreparedString strings[kMaxSearchStrings];
  // The findable strings whose first code falls in each bucket of
  // FirstBucket.
  uint32_t startBits[256];
};

// What UTF-8 and UTF-16 files need of the strings: their matching and the
// filters of UTF-8 and of UTF-16 in either byte order.
struct UnicodePreparation {
  CharMatching matching;
  PreparedLines utf8;
  PreparedLines utf16;
};

// What EUC-JP and ISO-2022-JP files need: their filters. Their characters
// meet the strings as those of a Shift-JIS file do.
struct JisPreparation {
  PreparedLines eucJp;
  PreparedLines jis;
};

struct PreparedText {
  SearchOptions options;
  int stringCount;
  bool detectsEncodings;  // else every file is fixedEncoding
  FileEncoding fixedEncoding;
  const FoldTable* fold;
  CharMatching shiftJis;
  PreparedLines shiftJisLines;
  // Made at the first UTF-8 or UTF-16 file, by whichever thread scans it:
  // a search of Shift-JIS files needs none of it.
  mutable std::once_flag unicodeMade;
  mutable UnicodePreparation unicode;
  // Made at the first EUC-JP or ISO-2022-JP file.
  mutable std::once_flag jisMade;
  mutable JisPreparation jis;
};

namespace {

// The code of a string's character as the file's characters meet it.
int32_t MatchedCode(const CharMatching& matching, int32_t code) {
  return matching.throughUnicode ? ShiftJisThroughUnicode(code) : code;
}

// The folded character at byte offset p of a string of the matching.
StringChar FoldedCharAt(const CharMatching& matching, const PreparedString& match, int32_t p,
                        const FoldTable& fold) {
  if (p < kCachedStringBytes)
    return match.folded[p];
  const StringChar c = StringCharAt(match.text, match.kindMap, p);
  return {Fold(fold, MatchedCode(matching, c.code)), c.width};
}

// Keys each findable string of the matching (findable[i]) on its rarest
// character by the pair table, when that is not its first for some string:
// addKeys(match, offset) adds to lines->keys the pairs of a match's key at
// byte offset. The reset bytes are the bytes below 0x40, characters of
// their own wherever a character starts at them, that fold to no character
// of a string.
template <typename AddKeys>
void KeyStrings(const CharMatching& matching, const PreparedText& prepared, const bool* findable,
                PreparedLines* lines, AddKeys addKeys) {
  if (lines->crossesLines)
    return;
  int32_t keyOffsets[kMaxSearchStrings] = {};
  for (int i = 0; i < prepared.stringCount; ++i)
    if (findable[i]) {
      keyOffsets[i] = RarestKeyOffset(matching.strings[i], prepared.options);
      lines->keyed = lines->keyed || keyOffsets[i] != 0;
    }
  if (!lines->keyed)
    return;
  for (int b = 0; b < 0x40; ++b)
    lines->resetBytes[b] = true;
  for (int i = 0; i < prepared.stringCount; ++i) {
    if (!findable[i])
      continue;
    const PreparedString& match = matching.strings[i];
    addKeys(match, keyOffsets[i]);
    for (int32_t p = 0; p < match.length;) {
      const StringChar c = FoldedCharAt(matching, match, p, *prepared.fold);
      if (c.code >= 0 && c.code < 0x40)
        lines->resetBytes[c.code] = false;
      p += c.width;
    }
  }
  FinishPairFilter(&lines->keys);
}

// Fills the matching's view of string i; false when it is never found.
bool PrepareString(CharMatching* matching, SearchOptions options, int i, const char* text,
                   const char* kindMap) {
  PreparedString& match = matching->strings[i];
  match.text = text;
  match.kindMap = kindMap;
  match.length = static_cast<int32_t>(std::strlen(text));
  match.firstCode = -1;
  match.firstWidth = 0;
  if (!IsFindable(match))
    return false;
  for (int32_t p = 0; p < match.length && p < kCachedStringBytes; ++p) {
    const StringChar c = StringCharAt(match.text, match.kindMap, p);
    match.folded[p] = {c.width != 0 ? FoldChar(MatchedCode(*matching, c.code), options) : -1,
                       c.width};
  }
  match.firstCode = match.folded[0].code;
  match.firstWidth = match.folded[0].width;
  matching->startBits[FirstBucket(match.firstCode)] |= 1u << i;
  return true;
}

void ClearMatching(CharMatching* matching, bool throughUnicode) {
  matching->throughUnicode = throughUnicode;
  std::memset(matching->startBits, 0, sizeof matching->startBits);
}

void PrepareText(PreparedText* prepared, SearchOptions options, int stringCount,
                 const char* const* strings, const char* const* kindMaps, bool detectsEncodings,
                 FileEncoding fixedEncoding) {
  prepared->options = options;
  prepared->stringCount = stringCount;
  prepared->detectsEncodings = detectsEncodings;
  prepared->fixedEncoding = fixedEncoding;
  prepared->fold = &FoldTableFor(options);
  ClearMatching(&prepared->shiftJis, false);
  PreparedLines& lines = prepared->shiftJisLines;
  ClearPreparedLines(&lines);
  bool findable[kMaxSearchStrings] = {};
  for (int i = 0; i < stringCount; ++i) {
    lines.crossesLines = lines.crossesLines || std::strchr(strings[i], '\n') != nullptr;
    findable[i] = PrepareString(&prepared->shiftJis, options, i, strings[i], kindMaps[i]);
    if (findable[i])
      AddKeyPairs(&lines.filter, prepared->shiftJis.strings[i], 0, options);
  }
  FinishPairFilter(&lines.filter);
  KeyStrings(prepared->shiftJis, *prepared, findable, &lines,
             [&lines, options](const PreparedString& match, int32_t offset) {
               AddKeyPairs(&lines.keys, match, offset, options);
             });
}

// Keys the UTF-8 filter as the Shift-JIS one is keyed: each string by the
// pairs that the UTF-8 forms of its key character and the next give (those
// a match beginning there would begin with).
void PrepareUtf8Keys(const PreparedText& prepared, const bool* findable) {
  const CharMatching& matching = prepared.unicode.matching;
  PreparedLines& lines = prepared.unicode.utf8;
  const UnicodeFilters keys{&lines.keys, nullptr};
  KeyStrings(
      matching, prepared, findable, &lines, [&](const PreparedString& match, int32_t offset) {
        const StringChar key = FoldedCharAt(matching, match, offset, *prepared.fold);
        const int32_t next = offset + key.width;
        const int32_t nextCode =
            next == match.length ? -1 : FoldedCharAt(matching, match, next, *prepared.fold).code;
        AddUnicodeStartPairs(keys, key.code, nextCode, prepared.options);
      });
}

// The strings through Unicode, and the filters of UTF-8 and UTF-16 files
// from their Unicode forms.
void PrepareUnicode(const PreparedText& prepared) {
  UnicodePreparation& unicode = prepared.unicode;
  ClearMatching(&unicode.matching, true);
  for (PreparedLines* lines : {&unicode.utf8, &unicode.utf16}) {
    ClearPreparedLines(lines);
    lines->crossesLines = prepared.shiftJisLines.crossesLines;
  }
  const UnicodeFilters filters{&unicode.utf8.filter, &unicode.utf16.filter};
  bool findable[kMaxSearchStrings] = {};
  for (int i = 0; i < prepared.stringCount; ++i) {
    const PreparedString& typed = prepared.shiftJis.strings[i];
    if (typed.firstWidth == 0 ||
        !PrepareString(&unicode.matching, prepared.options, i, typed.text, typed.kindMap))
      continue;  // never found
    findable[i] = true;
    const PreparedString& match = unicode.matching.strings[i];
    const bool alone = match.length == match.firstWidth;
    AddUnicodeStartPairs(filters, match.firstCode, alone ? -1 : match.folded[match.firstWidth].code,
                         prepared.options);
  }
  FinishPairFilter(&unicode.utf8.filter);
  FinishPairFilter(&unicode.utf16.filter);
  PrepareUtf8Keys(prepared, findable);
}

// The filters of EUC-JP and ISO-2022-JP files, from the bytes of the
// strings' characters in those encodings. EUC-JP's keys are keyed as the
// Shift-JIS ones are; ISO-2022-JP's bytes of 0x21-0x7E are characters of
// their own only outside the double-byte sets, so it takes none.
void PrepareJis(const PreparedText& prepared) {
  JisPreparation& jis = prepared.jis;
  for (PreparedLines* lines : {&jis.eucJp, &jis.jis}) {
    ClearPreparedLines(lines);
    lines->crossesLines = prepared.shiftJisLines.crossesLines;
  }
  const CharMatching& matching = prepared.shiftJis;
  bool findable[kMaxSearchStrings] = {};
  for (int i = 0; i < prepared.stringCount; ++i) {
    const PreparedString& match = matching.strings[i];
    if (match.firstWidth == 0)
      continue;  // never found
    findable[i] = true;
    const bool alone = match.length == match.firstWidth;
    AddJisStartPairs({&jis.eucJp.filter, &jis.jis.filter}, match.firstCode,
                     alone ? -1 : match.folded[match.firstWidth].code, prepared.options);
  }
  FinishPairFilter(&jis.eucJp.filter);
  FinishPairFilter(&jis.jis.filter);
  PreparedLines& eucJp = jis.eucJp;
  KeyStrings(
      matching, prepared, findable, &eucJp, [&](const PreparedString& match, int32_t offset) {
        const StringChar key = FoldedCharAt(matching, match, offset, *prepared.fold);
        const int32_t next = offset + key.width;
        const int32_t nextCode =
            next == match.length ? -1 : FoldedCharAt(matching, match, next, *prepared.fold).code;
        AddJisStartPairs({&eucJp.keys, nullptr}, key.code, nextCode, prepared.options);
      });
}

constexpr bool IsUnicode(FileEncoding encoding) {
  return encoding == FileEncoding::Utf8 || encoding == FileEncoding::Utf16Le ||
         encoding == FileEncoding::Utf16Be;
}

// The matching of the strings for a file of the encoding.
template <FileEncoding kEncoding>
const CharMatching& MatchingFor(const PreparedText& prepared) {
  return IsUnicode(kEncoding) ? prepared.unicode.matching : prepared.shiftJis;
}

template <FileEncoding kEncoding>
const PreparedLines& LinesFor(const PreparedText& prepared) {
  switch (kEncoding) {
    case FileEncoding::ShiftJis:
      return prepared.shiftJisLines;
    case FileEncoding::Utf8:
      return prepared.unicode.utf8;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
      return prepared.unicode.utf16;
    case FileEncoding::EucJp:
      return prepared.jis.eucJp;
    case FileEncoding::Iso2022Jp:
      break;
  }
  return prepared.jis.jis;
}

// One file being scanned, its characters decoded by Decoder.
template <typename Decoder>
struct TextScan {
  using Chars = Decoder;  // the decoder's character bounds
  // Each byte below 0x80 is a character of its own: not in UTF-16, nor in
  // ISO-2022-JP, whose double-byte sets take them in pairs.
  static constexpr bool kAsciiBytesAreCharacters = Decoder::kEncoding == FileEncoding::ShiftJis ||
                                                   Decoder::kEncoding == FileEncoding::Utf8 ||
                                                   Decoder::kEncoding == FileEncoding::EucJp;

  BlockScan block;
  const PreparedText* prepared;
  Decoder decoder;
  int32_t progress[kMaxSearchStrings];  // bytes of each string matched so far

  Decoder& Bounds() { return decoder; }

  const PreparedLines& Lines() const { return LinesFor<Decoder::kEncoding>(*prepared); }
  const CharMatching& Matching() const { return MatchingFor<Decoder::kEncoding>(*prepared); }
  bool IsInMatch() const { return block.activeBits != 0 || decoder.IsPending(); }

  void FinishFile() {
    int32_t code;
    while (decoder.FinishFile(&code))
      CompareCharacter(Fold(*prepared->fold, code));
  }

  // The folded character of string i at progress p.
  StringChar ExpectedChar(int i, int32_t p) const {
    return FoldedCharAt(Matching(), Matching().strings[i], p, *prepared->fold);
  }

  // The progress of string i after a folded character of the file, from
  // progress p. On a mismatch the character may start a new match; no other
  // fallback is tried, so "aab" is not found in "aaab".
  int32_t NextProgress(int i, int32_t p, int32_t code) const {
    const PreparedString& match = Matching().strings[i];
    if (p != 0) {
      const StringChar expected = ExpectedChar(i, p);
      if (code == expected.code)
        return p + expected.width;
    }
    return code == match.firstCode ? match.firstWidth : 0;
  }

  void StepString(int i, int32_t code) {
    progress[i] = NextProgress(i, progress[i], code);
    SettleProgress(&block.lines, &block.activeBits, i, &progress[i], Matching().strings[i].length);
  }

  // times repeats of a single-byte character, folded to code, which is no
  // line feed: every string that they can move, each at once.
  void TakeRun(int32_t code, uint64_t times) {
    const CharMatching& matching = Matching();
    uint32_t moved = block.activeBits | matching.startBits[FirstBucket(code)];
    for (; moved != 0; moved &= moved - 1) {
      const int i = __builtin_ctz(moved);
      if (progress[i] == 0 && code != matching.strings[i].firstCode)
        continue;
      const RunOutcome run =
          TakeRepeatedCharacter(progress[i], matching.strings[i].length, times,
                                [this, i, code](int32_t p) { return NextProgress(i, p, code); });
      SettleRun(&block.lines, &block.activeBits, i, &progress[i], run);
    }
  }

  // Compares a folded character of the file with every findable string at
  // its progress. A string at progress 0 stays there unless the character
  // is its first one, so only the strings under the character's bucket are
  // tried.
  void CompareCharacter(int32_t code) {
    const CharMatching& matching = Matching();
    uint32_t starting = matching.startBits[FirstBucket(code)] & ~block.activeBits;
    for (uint32_t active = block.activeBits; active != 0; active &= active - 1)
      StepString(__builtin_ctz(active), code);
    for (; starting != 0; starting &= starting - 1) {
      const int i = __builtin_ctz(starting);
      if (code == matching.strings[i].firstCode)
        StepString(i, code);
    }
  }

  // Folds and compares a character of the file whose last byte is before
  // block index end. True when the exact loop ends after it: every progress
  // is 0, or a stop was seen.
  bool TakeCharacter(int32_t code, size_t end) {
    code = Fold(*prepared->fold, code);
    CompareCharacter(code);
    if (code == '\n') {
      EndLineBefore(&block, Lines(), end);
      if (block.stopped)
        return true;
    }
    return block.activeBits == 0;
  }

  size_t ScanExactly(const unsigned char* data, size_t i, size_t size) {
    int32_t code;
    // What the block before ended inside comes first, one character or
    // (in a Unicode file) more.
    while (decoder.IsPending()) {
      if (!decoder.FinishPending(data, size, &i, &code))
        return size;
      const bool settled = TakeCharacter(code, i);
      if (block.stopped || (settled && !decoder.IsPending()))
        return i;
    }
    while (i < size) {
      // A run of one ASCII character other than the line feed, such as a
      // ruler of = or padding, is taken at once.
      const unsigned char byte = data[i];
      if (kAsciiBytesAreCharacters && byte < 0x80 && byte != '\n' && i + kShortestRun <= size &&
          data[i + 1] == byte) {
        const size_t run = RunLength(data, i, size, byte);
        if (run >= kShortestRun) {
          TakeRun(Fold(*prepared->fold, byte), run);
          i += run;
          if (block.activeBits == 0)
            return i;
          continue;
        }
      }
      if (!decoder.Next(data, &i, size, &code))
        return size;
      if (TakeCharacter(code, i))
        return i;
    }
    return size;
  }
};

}  // namespace

PreparedText* NewPreparedText(SearchOptions options, int stringCount, const char* const* strings,
                              const char* const* kindMaps, bool detectsEncodings,
                              FileEncoding fixedEncoding) {
  auto* prepared = new (std::nothrow) PreparedText;
  if (prepared != nullptr)
    PrepareText(prepared, options, stringCount, strings, kindMaps, detectsEncodings, fixedEncoding);
  return prepared;
}

void FreePreparedText(PreparedText* prepared) { delete prepared; }

static_assert(kReadRequestSize == kEncodingSampleSize, "the first read is the sample");

// Whether a full first block that was taken for the encoding only if the
// file goes on may end inside a character: a UTF-8 sequence or an EUC-JP
// character.
bool MayEndInsideCharacter(const OpenedLines& opened, const DetectedEncoding& detected) {
  if (detected.markSize != 0)
    return false;
  if (detected.encoding == FileEncoding::Utf8)
    return EndsInsideUtf8Sequence(opened.data, opened.size);
  return detected.encoding == FileEncoding::EucJp && EndsInsideEucJpChar(opened.data, opened.size);
}

// The encoding of the opened file by its first block. A block that ends
// inside a character is well formed only when the file goes on past it,
// which a full block alone does not tell.
DetectedEncoding DetectOpenedEncoding(const OpenedLines& opened) {
  const bool full = opened.size == kReadRequestSize;
  const DetectedEncoding detected = DetectFileEncoding(opened.data, opened.size, full);
  if (!full || !MayEndInsideCharacter(opened, detected) || FileGoesOnPast(opened.file, opened.size))
    return detected;
  return DetectFileEncoding(opened.data, opened.size, false);
}

// The encoding of the opened file: told from its first block, or the one
// that every file is read in, whose own byte-order mark is no text.
DetectedEncoding OpenedEncoding(bool detectsEncodings, FileEncoding fixedEncoding,
                                const OpenedLines& opened) {
  if (opened.result <= 0)
    return {detectsEncodings ? FileEncoding::ShiftJis : fixedEncoding, 0};
  if (detectsEncodings)
    return DetectOpenedEncoding(opened);
  const DetectedEncoding marked =
      DetectFileEncoding(opened.data, opened.size < 3 ? opened.size : 3, true);
  const bool ownMark = marked.markSize != 0 && marked.encoding == fixedEncoding;
  return {fixedEncoding, ownMark ? marked.markSize : 0};
}

void ScanPreparedTextFile(const PreparedText& prepared, const char* path,
                          const ScanReports& reports) {
  OpenedLines opened;
  if (!OpenLines(&opened, prepared.options, path, prepared.stringCount, reports))
    return;
  const DetectedEncoding detected =
      OpenedEncoding(prepared.detectsEncodings, prepared.fixedEncoding, opened);
  if (IsUnicode(detected.encoding))
    std::call_once(prepared.unicodeMade, PrepareUnicode, std::cref(prepared));
  else if (detected.encoding != FileEncoding::ShiftJis)
    std::call_once(prepared.jisMade, PrepareJis, std::cref(prepared));
  // Line 1 begins after the byte-order mark.
  opened.lines.encoding = detected.encoding;
  opened.lines.markSize = detected.markSize;
  opened.lines.lineStart = detected.markSize;
  switch (detected.encoding) {
    case FileEncoding::ShiftJis:
      ScanOpenedLines<TextScan<ShiftJisDecoder>>(prepared, opened, 0);
      break;
    case FileEncoding::Utf8:
      ScanOpenedLines<TextScan<UnicodeDecoder<FileEncoding::Utf8>>>(prepared, opened,
                                                                    detected.markSize);
      break;
    case FileEncoding::Utf16Le:
      ScanOpenedLines<TextScan<UnicodeDecoder<FileEncoding::Utf16Le>>>(prepared, opened,
                                                                       detected.markSize);
      break;
    case FileEncoding::Utf16Be:
      ScanOpenedLines<TextScan<UnicodeDecoder<FileEncoding::Utf16Be>>>(prepared, opened,
                                                                       detected.markSize);
      break;
    case FileEncoding::EucJp:
      ScanOpenedLines<TextScan<EucJpDecoder>>(prepared, opened, 0);
      break;
    case FileEncoding::Iso2022Jp:
      ScanOpenedLines<TextScan<JisDecoder>>(prepared, opened, 0);
      break;
  }
}

void ScanTextFile(SearchOptions options, const char* path, int stringCount,
                  const char* const* strings, const char* const* kindMaps,
                  const ScanReports& reports) {
  PreparedText prepared;
  PrepareText(&prepared, options, stringCount, strings, kindMaps, true, FileEncoding::ShiftJis);
  ScanPreparedTextFile(prepared, path, reports);
}
