#include <algorithm>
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
#include "scan/line_matcher.h"
#include "text/word_chars.h"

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
  LineSelection selection;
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

// The progress of string i of the matching after a folded character of the
// file, from progress p. On a mismatch the character may start a new match
// (with whole words, only when mayStart: after no word character); no
// other fallback is tried, so "aab" is not found in "aaab".
inline int32_t StepProgress(const CharMatching& matching, const FoldTable& fold, int i, int32_t p,
                            int32_t code, bool mayStart) {
  const PreparedString& match = matching.strings[i];
  if (p != 0) {
    const StringChar expected = FoldedCharAt(matching, match, p, fold);
    if (code == expected.code)
      return p + expected.width;
  }
  return mayStart && code == match.firstCode ? match.firstWidth : 0;
}

// Whether a character of a file decoded by Decoder is a word character: by
// its code, or by its code point when it has no code.
template <typename Decoder>
bool IsWordCharacter(const Decoder& decoder, int32_t code) {
  if constexpr (Decoder::kEncoding == FileEncoding::Utf8 ||
                Decoder::kEncoding == FileEncoding::Utf16Le ||
                Decoder::kEncoding == FileEncoding::Utf16Be)
    if (code == kNoForm)
      return IsWordCodePoint(decoder.codePoint);
  return IsWordCode(code);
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

// One file being scanned, its characters decoded by Decoder; with
// kWholeWords, every character taken by the exact loop.
template <typename Decoder, bool kWholeWords>
struct TextScan {
  using Chars = Decoder;  // the decoder's character bounds
  static constexpr bool kTakesEveryCharacter = kWholeWords;
  // Each byte below 0x80 is a character of its own: not in UTF-16, nor in
  // ISO-2022-JP, whose double-byte sets take them in pairs. A run of one of
  // them is taken at once, but for whole words, which look at each.
  static constexpr bool kTakesRuns =
      (Decoder::kEncoding == FileEncoding::ShiftJis || Decoder::kEncoding == FileEncoding::Utf8 ||
       Decoder::kEncoding == FileEncoding::EucJp) &&
      !kWholeWords;

  BlockScan block;
  const PreparedText* prepared;
  Decoder decoder;
  int32_t progress[kMaxSearchStrings];  // bytes of each string matched so far
  // With whole words: whether the last character taken is a word character,
  // and the strings that completed at it, which count when the next
  // character is none.
  bool afterWordChar;
  uint32_t endingBits;

  Decoder& Bounds() { return decoder; }

  const PreparedLines& Lines() const { return LinesFor<Decoder::kEncoding>(*prepared); }
  const CharMatching& Matching() const { return MatchingFor<Decoder::kEncoding>(*prepared); }
  bool IsInMatch() const { return block.activeBits != 0 || decoder.IsPending(); }

  void FinishFile() {
    int32_t code;
    while (decoder.FinishFile(&code))
      CompareFileCharacter(code);
    if constexpr (kWholeWords) {
      block.lines.foundBits |= endingBits;  // the file's end is no word character
      endingBits = 0;
    }
  }

  // The folded character of string i at progress p.
  StringChar ExpectedChar(int i, int32_t p) const {
    return FoldedCharAt(Matching(), Matching().strings[i], p, *prepared->fold);
  }

  // The progress of string i after a folded character of the file, from
  // progress p. On a mismatch the character may start a new match; no other
  // fallback is tried, so "aab" is not found in "aaab".
  int32_t NextProgress(int i, int32_t p, int32_t code) const {
    return StepProgress(Matching(), *prepared->fold, i, p, code, true);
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

  // With whole words: string i at a folded character of the file, which may
  // begin it when mayStart. A string that completes counts only when the
  // next character is no word character.
  void StepWordString(int i, int32_t code, bool mayStart) {
    const PreparedString& match = Matching().strings[i];
    int32_t p = StepProgress(Matching(), *prepared->fold, i, progress[i], code, mayStart);
    if (p == match.length) {
      endingBits |= 1u << i;
      p = 0;
    }
    progress[i] = p;
    if (p != 0)
      block.activeBits |= 1u << i;
    else
      block.activeBits &= ~(1u << i);
  }

  // As CompareCharacter, for whole words: word tells whether the character
  // is a word character.
  void CompareWordCharacter(int32_t code, bool word) {
    if (!word)
      block.lines.foundBits |= endingBits;
    endingBits = 0;
    const bool mayStart = !afterWordChar;
    afterWordChar = word;
    const CharMatching& matching = Matching();
    uint32_t starting = mayStart ? matching.startBits[FirstBucket(code)] & ~block.activeBits : 0;
    for (uint32_t active = block.activeBits; active != 0; active &= active - 1)
      StepWordString(__builtin_ctz(active), code, mayStart);
    for (; starting != 0; starting &= starting - 1) {
      const int i = __builtin_ctz(starting);
      if (code == matching.strings[i].firstCode)
        StepWordString(i, code, true);
    }
  }

  // Folds and compares a character of the file; its folded code.
  int32_t CompareFileCharacter(int32_t code) {
    const int32_t folded = Fold(*prepared->fold, code);
    if constexpr (kWholeWords)
      CompareWordCharacter(folded, IsWordCharacter(decoder, code));
    else
      CompareCharacter(folded);
    return folded;
  }

  // Folds and compares a character of the file whose last byte is before
  // block index end. True when the exact loop ends after it: every progress
  // is 0, or a stop was seen.
  bool TakeCharacter(int32_t code, size_t end) {
    code = CompareFileCharacter(code);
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
      if (kTakesRuns && byte < 0x80 && byte != '\n' && i + kShortestRun <= size &&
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

// The bytes that a decoder holds of a character begun before the bytes it
// is given next.
size_t CarriedBytes(const ShiftJisDecoder& decoder) { return decoder.IsPending() ? 1 : 0; }
template <FileEncoding kEncoding>
size_t CarriedBytes(const UnicodeDecoder<kEncoding>& decoder) {
  return decoder.carried;
}
size_t CarriedBytes(const EucJpDecoder& decoder) { return decoder.carry.count; }
size_t CarriedBytes(const JisDecoder& decoder) { return decoder.carry.count; }

// The matches of the strings in the text of one line, its characters
// decoded by Decoder and compared as TextScan compares them, each string's
// match beginning where its progress last began.
template <typename Decoder>
class TextSpans {
 public:
  void Begin(const PreparedText* prepared, const CharMatching* matching, int64_t start) {
    prepared_ = prepared;
    matching_ = matching;
    wholeWords_ = prepared->selection.wholeWords;
    decoder_ = Decoder{};
    at_ = start;
    activeBits_ = 0;
    std::fill(std::begin(progress_), std::end(progress_), 0);
    endingBits_ = 0;
    afterWordChar_ = false;
    order_.Reset(start);
  }

  void Feed(const unsigned char* data, size_t size, std::vector<MatchSpan>* found) {
    const int64_t offset = at_ + static_cast<int64_t>(CarriedBytes(decoder_));
    size_t i = 0;
    int32_t code;
    while (decoder_.IsPending()) {
      size_t next;
      if (!decoder_.FinishPending(data, size, &next, &code))
        return;
      Take(code, offset + static_cast<int64_t>(next - CarriedBytes(decoder_)), found);
      i = next;
    }
    while (i < size && decoder_.Next(data, &i, size, &code))
      Take(code, offset + static_cast<int64_t>(i), found);
    order_.Settle(Undecided(), found);
  }

  void End(std::vector<MatchSpan>* found) {
    int32_t code;
    for (;;) {
      const size_t before = CarriedBytes(decoder_);
      if (!decoder_.FinishFile(&code))
        break;
      Take(code, at_ + static_cast<int64_t>(before - CarriedBytes(decoder_)), found);
    }
    ConfirmEndings();  // the line's end is no word character
    order_.Settle(kNothingUndecided, found);
  }

  // Nothing from the character that the bytes fed end inside is decided.
  int64_t Decided() const { return std::min(order_.Decided(Undecided()), at_); }

 private:
  // The character of the file from at_ to end.
  void Take(int32_t code, int64_t end, std::vector<MatchSpan>* found) {
    const int32_t folded = Fold(*prepared_->fold, code);
    bool mayStart = true;
    if (wholeWords_) {
      const bool word = IsWordCharacter(decoder_, code);
      if (!word)
        ConfirmEndings();
      endingBits_ = 0;
      mayStart = !afterWordChar_;
      afterWordChar_ = word;
    }
    bool completed = false;
    for (uint32_t moving = activeBits_ | matching_->startBits[FirstBucket(folded)]; moving != 0;
         moving &= moving - 1) {
      const int i = __builtin_ctz(moving);
      const PreparedString& match = matching_->strings[i];
      int32_t next = StepProgress(*matching_, *prepared_->fold, i, progress_[i], folded, mayStart);
      // A progress that advances is past the first character's width.
      if (next == match.firstWidth && next != 0)
        begins_[i] = at_;
      if (next == match.length) {
        Complete(i, MatchSpan{begins_[i], end});
        completed = true;
        next = 0;
      }
      progress_[i] = next;
      if (next != 0)
        activeBits_ |= 1u << i;
      else
        activeBits_ &= ~(1u << i);
    }
    at_ = end;
    if (completed)
      order_.Settle(Undecided(), found);
  }

  // With whole words a match waits for the character after it.
  void Complete(int i, const MatchSpan& span) {
    if (!wholeWords_) {
      order_.Add(span);
      return;
    }
    endings_[i] = span;
    endingBits_ |= 1u << i;
  }

  void ConfirmEndings() {
    for (uint32_t bits = endingBits_; bits != 0; bits &= bits - 1)
      order_.Add(endings_[__builtin_ctz(bits)]);
    endingBits_ = 0;
  }

  // Where the first match still to come may begin.
  int64_t Undecided() const {
    int64_t undecided = kNothingUndecided;
    for (uint32_t bits = activeBits_; bits != 0; bits &= bits - 1)
      undecided = std::min(undecided, begins_[__builtin_ctz(bits)]);
    for (uint32_t bits = endingBits_; bits != 0; bits &= bits - 1)
      undecided = std::min(undecided, endings_[__builtin_ctz(bits)].start);
    return undecided;
  }

  const PreparedText* prepared_ = nullptr;
  const CharMatching* matching_ = nullptr;
  bool wholeWords_ = false;
  Decoder decoder_;
  int64_t at_ = 0;  // where the next character begins
  uint32_t activeBits_ = 0;
  int32_t progress_[kMaxSearchStrings] = {};
  int64_t begins_[kMaxSearchStrings] = {};
  uint32_t endingBits_ = 0;
  MatchSpan endings_[kMaxSearchStrings] = {};
  bool afterWordChar_ = false;
  MatchOrder order_;
};

// The line matcher of a text search: the spans of the line's encoding.
class TextLineMatcher : public LineMatcher {
 public:
  explicit TextLineMatcher(const PreparedText& prepared) : prepared_(prepared) {}

  void Begin(FileEncoding encoding, int64_t start) override {
    encoding_ = encoding;
    // EUC-JP and ISO-2022-JP characters meet the strings as Shift-JIS ones.
    if (IsUnicode(encoding))
      std::call_once(prepared_.unicodeMade, PrepareUnicode, std::cref(prepared_));
    const CharMatching* const matching =
        IsUnicode(encoding) ? &prepared_.unicode.matching : &prepared_.shiftJis;
    Dispatch(*this, [&](auto& spans) { spans.Begin(&prepared_, matching, start); });
  }
  void Feed(const unsigned char* bytes, size_t size, std::vector<MatchSpan>* found) override {
    Dispatch(*this, [&](auto& spans) { spans.Feed(bytes, size, found); });
  }
  void End(std::vector<MatchSpan>* found) override {
    Dispatch(*this, [&](auto& spans) { spans.End(found); });
  }
  int64_t Decided() const override {
    int64_t decided = 0;
    Dispatch(*this, [&](const auto& spans) { decided = spans.Decided(); });
    return decided;
  }

 private:
  // Calls call with the spans of the current line's encoding.
  template <typename Self, typename Call>
  static void Dispatch(Self& self, Call call) {
    switch (self.encoding_) {
      case FileEncoding::ShiftJis:
        call(self.shiftJis_);
        break;
      case FileEncoding::Utf8:
        call(self.utf8_);
        break;
      case FileEncoding::Utf16Le:
        call(self.utf16Le_);
        break;
      case FileEncoding::Utf16Be:
        call(self.utf16Be_);
        break;
      case FileEncoding::EucJp:
        call(self.eucJp_);
        break;
      case FileEncoding::Iso2022Jp:
        call(self.jis_);
        break;
    }
  }

  const PreparedText& prepared_;
  FileEncoding encoding_ = FileEncoding::ShiftJis;
  TextSpans<ShiftJisDecoder> shiftJis_;
  TextSpans<UnicodeDecoder<FileEncoding::Utf8>> utf8_;
  TextSpans<UnicodeDecoder<FileEncoding::Utf16Le>> utf16Le_;
  TextSpans<UnicodeDecoder<FileEncoding::Utf16Be>> utf16Be_;
  TextSpans<EucJpDecoder> eucJp_;
  TextSpans<JisDecoder> jis_;
};

}  // namespace

LineMatcher* NewTextLineMatcher(const PreparedText& prepared) {
  return new (std::nothrow) TextLineMatcher(prepared);
}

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

namespace {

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
// which a full block alone does not tell: standard input, which may be a
// pipe that cannot seek, is taken to go on.
DetectedEncoding DetectOpenedEncoding(const OpenedLines& opened) {
  const bool full = opened.size == kReadRequestSize;
  const DetectedEncoding detected = DetectFileEncoding(opened.data, opened.size, full);
  const bool seekable = opened.lines.closesFile;
  if (!full || !MayEndInsideCharacter(opened, detected) || !seekable ||
      FileGoesOnPast(opened.file, opened.size))
    return detected;
  return DetectFileEncoding(opened.data, opened.size, false);
}

template <bool kWholeWords>
void ScanTextLines(const PreparedText& prepared, const OpenedLines& opened,
                   const DetectedEncoding& detected) {
  switch (detected.encoding) {
    case FileEncoding::ShiftJis:
      ScanOpenedLines<TextScan<ShiftJisDecoder, kWholeWords>>(prepared, opened, 0);
      break;
    case FileEncoding::Utf8:
      ScanOpenedLines<TextScan<UnicodeDecoder<FileEncoding::Utf8>, kWholeWords>>(prepared, opened,
                                                                                 detected.markSize);
      break;
    case FileEncoding::Utf16Le:
      ScanOpenedLines<TextScan<UnicodeDecoder<FileEncoding::Utf16Le>, kWholeWords>>(
          prepared, opened, detected.markSize);
      break;
    case FileEncoding::Utf16Be:
      ScanOpenedLines<TextScan<UnicodeDecoder<FileEncoding::Utf16Be>, kWholeWords>>(
          prepared, opened, detected.markSize);
      break;
    case FileEncoding::EucJp:
      ScanOpenedLines<TextScan<EucJpDecoder, kWholeWords>>(prepared, opened, 0);
      break;
    case FileEncoding::Iso2022Jp:
      ScanOpenedLines<TextScan<JisDecoder, kWholeWords>>(prepared, opened, 0);
      break;
  }
}

}  // namespace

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

namespace {

// Scans an opened file or input in the encoding that its first block tells.
void ScanOpenedText(const PreparedText& prepared, OpenedLines& opened) {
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
  if (prepared.selection.wholeWords)
    ScanTextLines<true>(prepared, opened, detected);
  else
    ScanTextLines<false>(prepared, opened, detected);
}

}  // namespace

void ScanPreparedTextFile(const PreparedText& prepared, const char* path,
                          const ScanReports& reports) {
  OpenedLines opened;
  if (OpenLines(&opened, prepared.options, path, prepared.stringCount, reports))
    ScanOpenedText(prepared, opened);
}

void ScanPreparedTextInput(const PreparedText& prepared, const char* name,
                           const ScanReports& reports) {
  OpenedLines opened;
  OpenStandardInputLines(
      &opened, prepared.options, name, prepared.stringCount, reports,
      prepared.detectsEncodings || prepared.fixedEncoding != FileEncoding::ShiftJis);
  ScanOpenedText(prepared, opened);
}

void SelectTextLines(PreparedText* prepared, const LineSelection& selection) {
  prepared->selection = selection;
}

void ScanTextFile(SearchOptions options, const char* path, int stringCount,
                  const char* const* strings, const char* const* kindMaps,
                  const ScanReports& reports) {
  PreparedText prepared;
  PrepareText(&prepared, options, stringCount, strings, kindMaps, true, FileEncoding::ShiftJis);
  ScanPreparedTextFile(prepared, path, reports);
}
