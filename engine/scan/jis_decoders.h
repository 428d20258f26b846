#pragma once

// The characters of EUC-JP and ISO-2022-JP files as the text scanner takes
// them: code page 932 codes (text/jis_chars.h), compared as the codes of a
// Shift-JIS file are. No line feed is a trail byte in either, so the
// filter passes the line feeds in bulk.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filter/byte_filter.h"
#include "scan/line_scan.h"
#include "text/file_encoding.h"
#include "text/jis_chars.h"

// The bytes of a unit that a block ends inside, carried to the next block.
struct CarriedUnit {
  // A unit is at most four bytes: a read of kCarrySize completes it.
  static constexpr size_t kCarrySize = 8;
  unsigned char bytes[kCarrySize] = {};
  size_t count = 0;

  void Keep(const unsigned char* data, size_t size) {
    std::memcpy(bytes + count, data, size);
    count += size;
  }

  // The carried bytes and the block's first ones, in joined.
  size_t Join(const unsigned char* data, size_t size, unsigned char* joined) const {
    const size_t fromBlock = size < kCarrySize ? size : kCarrySize;
    std::memcpy(joined, bytes, count);
    std::memcpy(joined + count, data, fromBlock);
    return count + fromBlock;
  }

  // A unit of taken bytes of the joined ones is done: the index in the
  // block after it (0 when it ended in the carried bytes, which then keep
  // the rest).
  size_t Take(size_t taken) {
    if (taken < count) {
      std::memmove(bytes, bytes + taken, count - taken);
      count -= taken;
      return 0;
    }
    const size_t next = taken - count;
    count = 0;
    return next;
  }
};

// The filter stops of both: a pair filter over raw bytes, no line feed a
// trail byte.
struct JisFilterStops {
  static constexpr size_t kBytesAfterStop = 1;

  static FilterStop FindStop(const PairFilter& filter, const unsigned char* data, size_t i,
                             size_t end, StopAt what, size_t /*known*/) {
    return NextStop(filter, data, i, end, what, false, false);
  }
  static bool HasStartPair(const PairFilter& filter, const unsigned char* data, size_t i) {
    return HasPair(filter, data[i], data[i + 1]);
  }
  static bool LineFeedAt(const unsigned char* data, size_t start, size_t* end) {
    *end = start + 1;
    return data[start] == '\n';
  }
};

struct EucJpDecoder : JisFilterStops {
  static constexpr FileEncoding kEncoding = FileEncoding::EucJp;

  // A byte that always begins a character: none of a double-byte character
  // and no 0x8E, which may begin a voicing mark joined to a katakana.
  static bool AlwaysStarts(unsigned char b) { return !IsEucByte(b) && b != 0x8E; }

  // The start of the character that byte i belongs to, known <= i being a
  // character start: the characters from the last byte at or before it
  // that always begins one, taking only bytes before readable (> i); one
  // that they end inside holds i.
  static size_t StartOfCharAt(const unsigned char* data, size_t known, size_t i, size_t readable) {
    size_t q = i;
    while (q > known && !AlwaysStarts(data[q]))
      --q;
    for (;;) {
      int32_t code;
      const size_t taken = DecodeEucJpChar(data + q, readable - q, false, &code);
      if (taken == 0 || q + taken > i)
        return q;
      q += taken;
    }
  }

  // The filter reads the byte after each stop.
  static bool StopStart(const unsigned char* data, size_t* known, size_t i, size_t* start) {
    const size_t q = StartOfCharAt(data, *known, i, i + 2);
    *known = q;
    *start = i;
    return q == i;
  }

  // The character that the block's last byte belongs to, when the filter
  // has not looked at it or the block ends inside it.
  static bool LastStart(const unsigned char* data, size_t known, size_t from, size_t size,
                        size_t* start) {
    if (from + 1 != size)
      return false;
    *start = StartOfCharAt(data, known, size - 1, size);
    int32_t code;
    return *start == size - 1 || DecodeEucJpChar(data + *start, size - *start, false, &code) == 0;
  }

  bool IsPending() const { return carry.count != 0; }

  bool FinishPending(const unsigned char* data, size_t size, size_t* next, int32_t* code) {
    unsigned char joined[2 * CarriedUnit::kCarrySize];
    const size_t count = carry.Join(data, size, joined);
    const size_t taken = DecodeEucJpChar(joined, count, false, code);
    if (taken == 0) {
      carry.Keep(data, size);  // size < kCarrySize - count here
      *next = size;
      return false;
    }
    *next = carry.Take(taken);
    return true;
  }

  bool Next(const unsigned char* data, size_t* i, size_t size, int32_t* code) {
    const size_t taken = DecodeEucJpChar(data + *i, size - *i, false, code);
    if (taken == 0) {
      carry.Keep(data + *i, size - *i);
      *i = size;
      return false;
    }
    *i += taken;
    return true;
  }

  bool FinishFile(int32_t* code) {
    if (carry.count == 0)
      return false;
    carry.Take(DecodeEucJpChar(carry.bytes, carry.count, true, code));
    return true;
  }

  CarriedUnit carry;
};

// ISO-2022-JP: the escape sequences are no characters, so a match runs
// through them. Which set a byte belongs to is told by the last escape
// sequence or line feed before it: the decoder keeps what it learned of
// the block for the filter's stops.
struct JisDecoder : JisFilterStops {
  static constexpr FileEncoding kEncoding = FileEncoding::Iso2022Jp;

  static bool IsJisByte(unsigned char b) { return b >= 0x21 && b <= 0x7E; }

  // A unit start and the mode there.
  struct Place {
    size_t at;
    JisMode mode;
  };

  // The mode at j and a unit start at or after the last escape sequence or
  // line feed before j, reading data[0..j): from the last such before j at
  // or after the place known to the decoder below j, else from that place.
  Place Locate(const unsigned char* data, size_t j) const {
    const Place low = j >= mark.at ? mark : Place{0, startMode};
    for (size_t e = j; e > low.at; --e) {
      const unsigned char b = data[e - 1];
      if (b == '\n')
        return {e, JisMode::Ascii};
      if (b == 0x1B) {
        JisMode chosen;
        bool cut;
        const size_t length = JisEscapeLength(data + e - 1, j - (e - 1), &chosen, &cut);
        if (length != 0)
          return {e - 1 + length, chosen};
      }
    }
    return {low.at, low.mode};
  }

  // The start of the unit that byte i belongs to, known <= i being a unit
  // start, from the bytes before readable (> i), and the mode there. An escape sequence that may
  // hold i gives its ESC.
  Place UnitStartAt(const unsigned char* data, size_t known, size_t i, size_t readable) const {
    const size_t low = i - known < 3 ? known : i - 3;
    for (size_t e = i + 1; e-- > low;) {
      if (data[e] != 0x1B)
        continue;
      JisMode chosen;
      bool cut;
      const size_t length = JisEscapeLength(data + e, readable - e, &chosen, &cut);
      if (e == i || cut || e + length > i)
        return {e, Locate(data, e).mode};
      break;  // i follows it
    }
    const Place place = Locate(data, i);
    const size_t base = place.at > known ? place.at : known;
    switch (place.mode) {
      case JisMode::Ascii:
        break;
      case JisMode::Katakana:
        if (i > base && (data[i] == 0x5E || data[i] == 0x5F) && data[i - 1] >= 0x26 &&
            data[i - 1] <= 0x5D)
          return {i - 1, place.mode};  // a voicing mark joined to the katakana
        break;
      case JisMode::Kanji:
      case JisMode::Supplement: {
        // Pairs of bytes 0x21-0x7E from the base, any other byte one of
        // its own.
        size_t run = i;
        while (run > base && IsJisByte(data[run - 1]))
          --run;
        if ((i - run) % 2 != 0 && IsJisByte(data[i]))
          return {i - 1, place.mode};
        break;
      }
    }
    return {i, place.mode};
  }

  // A stop at i, which the filter reads the byte after: the exact loop
  // takes it from the start of its unit in that unit's mode.
  bool StopStart(const unsigned char* data, size_t* known, size_t i, size_t* start) {
    const Place unit = UnitStartAt(data, *known, i, i + 2);
    if (unit.at == i || data[unit.at] == 0x1B) {
      mode = unit.mode;
      mark = unit;
      *start = unit.at;
      return true;
    }
    // The second byte of a unit: the next unit starts after it.
    mark = {i + 1, unit.mode};
    *known = i + 1;
    return false;
  }

  // The unit that the block's last byte belongs to, when the filter has
  // not looked at it or the block ends inside it. The mode at the end is
  // where the next block starts.
  bool LastStart(const unsigned char* data, size_t known, size_t from, size_t size, size_t* start) {
    if (from + 1 != size) {
      StartBlock(mode);
      return false;
    }
    const Place unit = UnitStartAt(data, known, size - 1, size);
    JisMode after = unit.mode;
    JisUnit kind;
    int32_t code;
    const size_t taken = DecodeJisUnit(data + unit.at, size - unit.at, false, &after, &kind, &code);
    StartBlock(after);
    if (taken == 0 || unit.at == size - 1) {
      mode = unit.mode;
      *start = unit.at;
      return true;
    }
    mode = after;
    return false;
  }

  // The next block starts in mode m.
  void StartBlock(JisMode m) {
    startMode = m;
    mark = {0, m};
  }

  bool IsPending() const { return carry.count != 0; }

  bool FinishPending(const unsigned char* data, size_t size, size_t* next, int32_t* code) {
    unsigned char joined[2 * CarriedUnit::kCarrySize];
    const size_t count = carry.Join(data, size, joined);
    JisUnit unit;
    const size_t taken = DecodeJisUnit(joined, count, false, &mode, &unit, code);
    if (taken == 0) {
      carry.Keep(data, size);  // size < kCarrySize - count here
      *next = size;
      return false;
    }
    *next = carry.Take(taken);
    if (carry.count == 0)
      StartBlock(mode);
    if (unit == JisUnit::Character)
      return true;
    // An escape sequence, which ends in the block: the character after it.
    return *next < size && Next(data, next, size, code);
  }

  bool Next(const unsigned char* data, size_t* i, size_t size, int32_t* code) {
    for (;;) {
      JisUnit unit;
      const size_t taken = DecodeJisUnit(data + *i, size - *i, false, &mode, &unit, code);
      if (taken == 0) {
        carry.Keep(data + *i, size - *i);
        *i = size;
        return false;
      }
      *i += taken;
      if (unit == JisUnit::Character)
        return true;
      if (*i == size)
        return false;  // an escape sequence at the block's end: nothing waits
    }
  }

  bool FinishFile(int32_t* code) {
    while (carry.count != 0) {
      JisUnit unit;
      const size_t taken = DecodeJisUnit(carry.bytes, carry.count, true, &mode, &unit, code);
      carry.Take(taken);
      if (unit == JisUnit::Character)
        return true;
    }
    return false;
  }

  JisMode mode = JisMode::Ascii;       // where the exact loop goes on
  JisMode startMode = JisMode::Ascii;  // at the block's first unit
  Place mark{0, JisMode::Ascii};       // a unit start of the block and its mode
  CarriedUnit carry;
};
