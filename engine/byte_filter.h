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
  // Nibble tables for byte classes: a byte b is in a side's set when
  // low[b & 15] & high[b >> 4] is not 0 (loosely, when the set has more
  // than eight distinct high nibbles).
  unsigned char firstLow[16], firstHigh[16];
  unsigned char secondLow[16], secondHigh[16];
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

// What the filter sees at 64 positions, bit k for position k.
struct FlagMasks {
  uint64_t pairs;      // the byte and the next may be a set pair (a loose test)
  uint64_t lineFeeds;  // the byte is a line feed
  uint64_t leads;      // the byte lies in the lead-byte ranges
};

// The masks of the 64 positions from data; reads data[0] to data[64].
FlagMasks FlagPositions(const PairFilter& filter, const unsigned char* data);

// The first position i in [from, limit) where data[i] is a line feed or
// data[i], data[i + 1] is a set pair; limit when there is none, from when
// from >= limit. data holds size bytes, limit < size.
size_t NextFlaggedByte(const PairFilter& filter, const unsigned char* data, size_t from,
                       size_t limit, size_t size);
