#pragma once

#include <cstddef>
#include <cstdint>

// A filter over raw byte pairs that lets the scanners skip, many bytes at a
// time, the bytes where no match can begin and no line can end. A pair
// (b0, b1) is set when a match may begin with byte b0 followed by byte b1.
struct PairFilter {
  uint64_t pairs[256 * 256 / 64];  // bit b0 * 256 + b1
  bool firstSeen[256];             // b0 of some pair
  bool secondSeen[256];            // b1 of some pair
  bool anySecond;                  // some b0 takes every b1
  // The distinct bytes of each side when they are few enough to compare
  // sixteen positions at a time; count -1 when they are too many.
  unsigned char firstBytes[16];
  int firstCount;
  unsigned char secondBytes[16];
  int secondCount;
};

void ClearPairFilter(PairFilter* filter);
void AddPair(PairFilter* filter, unsigned char b0, unsigned char b1);
// b0 followed by any byte.
void AddAnyPair(PairFilter* filter, unsigned char b0);
// Call after the last AddPair, before NextFlaggedByte.
void FinishPairFilter(PairFilter* filter);

inline bool HasPair(const PairFilter& filter, unsigned char b0, unsigned char b1) {
  const unsigned bit = b0 * 256u + b1;
  return (filter.pairs[bit / 64] >> (bit % 64) & 1) != 0;
}

// The first position i in [from, limit) where data[i] is a line feed or
// data[i], data[i + 1] is a set pair; limit when there is none, from when
// from >= limit. data[limit] must be readable.
size_t NextFlaggedByte(const PairFilter& filter, const unsigned char* data, size_t from,
                       size_t limit);
