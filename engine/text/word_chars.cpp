/*
 * Tells word characters from others: a code point by binary search in the sorted ranges, a
 * character code by one bit. The first IsWordCode call fills the bits through the code point test;
 * later calls only read them.
 */
#include "text/word_chars.h"

#include <algorithm>
#include <array>

#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

bool IsWordCodePoint(uint32_t codePoint) {
  const WordRange* const end = kWordRanges + kWordRangeCount;
  const WordRange* const after =
      std::upper_bound(kWordRanges, end, codePoint,
                       [](uint32_t point, const WordRange& range) { return point < range.first; });
  // Only the last range that begins at or before codePoint can hold it; below the first range
  // there is no after[-1].
  return after != kWordRanges && codePoint <= after[-1].last;
}

namespace {

constexpr size_t kCodes = 0x10000;

// A bit for each code below 0x10000, made once from the code page tables.
struct WordCodes {
  WordCodes() {
    const ShiftJisTables& tables = TheShiftJisTables();
    for (uint32_t code = 0; code < kCodes; ++code) {
      const auto high = static_cast<unsigned char>(code >> 8);
      const auto low = static_cast<unsigned char>(code);
      // A joined pair such as 0xB6DE has no entry in toUnicode, so it counts by rule.
      const bool word =
          code >= 0x100 && IsHalfWidthKatakana(high) && IsVoicingMark(low)
              ? true
              : tables.toUnicode[code] != kNoForm && IsWordCodePoint(tables.toUnicode[code]);
      if (word)
        bits[code / 64] |= uint64_t{1} << (code % 64);
    }
  }
  std::array<uint64_t, kCodes / 64> bits{};
};

}  // namespace

bool IsWordCode(int32_t code) {
  static const WordCodes codes;
  if (code < 0 || static_cast<uint32_t>(code) >= kCodes)
    return false;
  return (codes.bits[static_cast<uint32_t>(code) / 64] >> (code % 64) & 1) != 0;
}
