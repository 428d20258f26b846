#pragma once

#include <cstdint>

// How often each byte pair b0 b1 occurs in Shift-JIS text, Japanese prose
// and source code weighed alike: row b0, column b1, one hexadecimal digit
// per pair, 0 for a pair never seen and each level above twice as often as
// the one below. Made once by bench/make-pair-frequency.
extern const char kPairFrequencyLevels[256][257];

// What the filter pays where a key pair occurs, in the table's units. A pair
// of two equal bytes costs as the most frequent: runs of one byte (rulers of
// = and -, padding) hold nothing else.
inline uint64_t PairCost(unsigned char b0, unsigned char b1) {
  if (b0 == b1)
    return uint64_t{1} << 15;
  const char digit = kPairFrequencyLevels[b0][b1];
  const int level = digit <= '9' ? digit - '0' : digit - 'a' + 10;
  return uint64_t{1} << level;
}
