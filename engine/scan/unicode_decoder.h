#pragma once

// The characters of a UTF-8 or UTF-16 file as the text scanner takes them:
// code page 932 character codes, so that they meet the strings' codes and
// the same folding as the characters of a Shift-JIS file. A character with
// no code page form, a lone surrogate and each byte of a malformed sequence
// is kNoForm, which equals no search character. A half-width katakana
// followed by a voicing mark is one character (0xB6DE), as in Shift-JIS.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filter/byte_filter.h"
#include "text/shift_jis_unicode.h"
#include "text/file_encoding.h"
#include "text/shift_jis.h"
#include "filter/unicode_filter.h"
#include "text/unicode_chars.h"

// The decoder of one Unicode file, as the block loop drives it. The bytes of
// a character that a block ends inside are carried to the next block.
template <FileEncoding kEncoding_>
struct UnicodeDecoder {
  static constexpr FileEncoding kEncoding = kEncoding_;
  static constexpr bool kUtf8 = kEncoding == FileEncoding::Utf8;

  // The bounds of the characters, as the block loop asks for them (see
  // LineFeedBytes). No line feed is a trail byte; in UTF-8 every 0x0A byte
  // is a line feed, in UTF-16 only the unit 0x000A is. The filter of a
  // UTF-16 file takes unit pairs (see unicode_filter.h): it stops at a unit's
  // start and reads the three bytes after it.
  static constexpr size_t kBytesAfterStop = kUtf8 ? 1 : 3;
  static constexpr bool kBigEndian = kEncoding == FileEncoding::Utf16Be;

  static FilterStop FindStop(const PairFilter& filter, const unsigned char* data, size_t i,
                             size_t end, StopAt what, size_t known) {
    if (kUtf8)
      return NextUtf8Stop(filter, data, i, end, what);
    return NextUnitStop(filter, data, i, end, what, kBigEndian, known);
  }

  static bool HasStartPair(const PairFilter& filter, const unsigned char* data, size_t i) {
    if (kUtf8)
      return HasPair(filter, data[i], data[i + 1]);
    const size_t low = kBigEndian ? 1 : 0;
    return HasPair(filter, data[i + low], data[i + low + 2]);
  }

  static bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

  // Whether the UTF-16 unit at p is a low surrogate: the second unit of a
  // pair, or a unit of its own that equals no search character.
  static bool IsLowSurrogate(const unsigned char* p) {
    const uint32_t unit = Utf16Unit<kEncoding>(p);
    return unit >= 0xDC00 && unit <= 0xDFFF;
  }

  // Whether the UTF-8 bytes at p are a half-width katakana (U+FF66-U+FF9D)
  // or a voicing mark (U+FF9E, U+FF9F).
  static bool IsUtf8Katakana(const unsigned char* p) {
    return p[0] == 0xEF && ((p[1] == 0xBD && p[2] >= 0xA6) || (p[1] == 0xBE && p[2] <= 0x9D));
  }
  static bool IsUtf8Mark(const unsigned char* p) {
    return p[0] == 0xEF && p[1] == 0xBE && (p[2] == 0x9E || p[2] == 0x9F);
  }

  // Whether the character at start is a voicing mark joined to a
  // half-width katakana before it, known <= start being a character start.
  static bool IsJoinedMark(const unsigned char* data, size_t known, size_t start) {
    if (kUtf8)
      return start >= known + 3 && IsUtf8Mark(data + start) && IsUtf8Katakana(data + start - 3);
    if (start < known + 2)
      return false;
    const uint32_t unit = Utf16Unit<kEncoding>(data + start);
    const uint32_t before = Utf16Unit<kEncoding>(data + start - 2);
    return (unit == 0xFF9E || unit == 0xFF9F) && before >= 0xFF66 && before <= 0xFF9D;
  }

  // A stop at byte i. In UTF-8 every byte but a continuation byte starts a
  // character, and a pair keyed on the last two bytes of a three-byte
  // character stops one byte after its start. In UTF-16 the units lie at
  // even distances from known, and a low surrogate starts no character
  // that a string may begin with. A voicing mark joined to the katakana
  // before it starts no character.
  static bool StopStart(const unsigned char* data, size_t* known, size_t i, size_t* start) {
    *start = i;
    if (kUtf8) {
      *start = IsContinuation(data[i]) ? i - 1 : i;
      if (IsContinuation(data[i]) && (i == *known || data[i - 1] < 0xE0 || data[i - 1] > 0xEF))
        return false;
    } else if ((i - *known) % 2 != 0 || IsLowSurrogate(data + i)) {
      return false;
    }
    return !IsJoinedMark(data, *known, *start);
  }

  static bool LineFeedAt(const unsigned char* data, size_t start, size_t* end) {
    if (kUtf8) {
      *end = start + 1;
      return data[start] == '\n';
    }
    *end = start + 2;
    return Utf16Unit<kEncoding>(data + start) == '\n';
  }

  // Where the exact loop takes the rest of the block from, the filter
  // having gone on to byte from: in UTF-8, the character that the block's
  // last byte belongs to, when the filter cannot have taken it (a one-byte
  // character, or one that the block ends inside); in UTF-16, the first
  // unit at or after from that starts a character, if any.
  static bool LastStart(const unsigned char* data, size_t known, size_t from, size_t size,
                        size_t* start) {
    const size_t last = size - 1;
    if (!kUtf8) {
      size_t unit = from + (from - known) % 2;
      if (unit + 2 <= size && (IsLowSurrogate(data + unit) || IsJoinedMark(data, known, unit)))
        unit += 2;
      *start = unit;
      return unit < size;
    }
    if (from != last)
      return false;
    size_t lead = last;
    while (lead > known && lead + 3 > last && IsContinuation(data[lead]))
      --lead;
    *start = lead;
    return data[last] < 0x80 || (!IsContinuation(data[lead]) &&
                                 lead + static_cast<size_t>(Utf8SequenceLength(data[lead])) > size);
  }

  const ShiftJisTables* tables = &TheShiftJisTables();
  // The code point of the last character decoded but for an ASCII byte of
  // UTF-8, for a code that has no code page form.
  uint32_t codePoint = 0;

  // Whether a character begun in the block before waits for more bytes.
  bool IsPending() const { return carried != 0; }

  // The next character of the carried bytes and the block's first bytes:
  // the index in the block after it (0 when it ends in the carried bytes,
  // some of which may still be carried). False when the block is too short
  // to complete it: then all of it is carried too.
  bool FinishPending(const unsigned char* data, size_t size, size_t* next, int32_t* code) {
    unsigned char joined[2 * kCarrySize];
    const size_t fromBlock = size < kCarrySize ? size : kCarrySize;
    std::memcpy(joined, carry, carried);
    std::memcpy(joined + carried, data, fromBlock);
    const size_t taken =
        DecodeScannerChar<kEncoding>(*tables, joined, carried + fromBlock, false, code, &codePoint);
    if (taken == 0) {
      std::memcpy(carry + carried, data, size);  // size < kCarrySize - carried here
      carried += size;
      *next = size;
      return false;
    }
    if (taken < carried) {
      std::memmove(carry, carry + taken, carried - taken);
      carried -= taken;
      *next = 0;
    } else {
      *next = taken - carried;
      carried = 0;
    }
    return true;
  }

  // The character at byte *i, moving *i past it. False when the block ends
  // inside it: its bytes are carried to the next block.
  bool Next(const unsigned char* data, size_t* i, size_t size, int32_t* code) {
    if (kEncoding == FileEncoding::Utf8 && data[*i] < 0x80) {
      *code = data[*i];
      *i += 1;
      return true;
    }
    const size_t taken =
        DecodeScannerChar<kEncoding>(*tables, data + *i, size - *i, false, code, &codePoint);
    if (taken == 0) {
      carried = size - *i;
      std::memcpy(carry, data + *i, carried);
      *i = size;
      return false;
    }
    *i += taken;
    return true;
  }

  // At the end of the file: the next character of what is still carried.
  bool FinishFile(int32_t* code) {
    if (carried == 0)
      return false;
    const size_t taken =
        DecodeScannerChar<kEncoding>(*tables, carry, carried, true, code, &codePoint);
    std::memmove(carry, carry + taken, carried - taken);
    carried -= taken;
    return true;
  }

  // What a block may end inside: a character and a voicing mark after it,
  // at most 3 + 3 bytes; a read of at least kCarrySize bytes completes it.
  static constexpr size_t kCarrySize = 8;
  unsigned char carry[kCarrySize] = {};
  size_t carried = 0;
};
