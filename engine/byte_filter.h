#pragma once

#include <cstddef>
#include <cstdint>

#include "line_scan.h"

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
  // Nibble tables over eight buckets of first bytes: a pair may be set
  // when some bucket's bit is in firstLow[b0 & 15], firstHigh[b0 >> 4],
  // secondLow[b1 & 15] and secondHigh[b1 >> 4].
  unsigned char firstLow[16], firstHigh[16];
  unsigned char secondLow[16], secondHigh[16];
};

// The widest code the filter runs: the best the processor has, unless
// capped, which lets the tests cover every path on one machine.
enum class FilterPath { Scalar, Sse2, Avx2, Avx512 };
void CapFilterPath(FilterPath widest);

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

// How far SkipQuietGroups went.
struct GroupSkip {
  size_t end;                 // the first group not passed over
  size_t afterLastLineFeed;   // index after the last line feed passed, or 0
};

// Passes over the groups of 64 bytes from i on, while i + 64 <= limit, that
// hold no flagged pair and, with trailLineFeeds, no line feed right after a
// byte in the lead-byte ranges (which might make it a trail byte);
// leadBefore tells whether the byte before i counts as such. Each line feed
// passed ends a line of lines, offset being the file offset of data[0]; the
// caller makes sure that those lines hold no found string.
GroupSkip SkipQuietGroups(const PairFilter& filter, const unsigned char* data, size_t i,
                          size_t limit, int64_t offset, bool trailLineFeeds, bool leadBefore,
                          LineScan* lines);

// Bit k set when data[k] is a line feed or data[k], data[k + 1] may be a
// set pair (loosely: confirm with IsFlagged), for the 64 positions from
// data; reads data[0] to data[64].
uint64_t FlagGroup(const PairFilter& filter, const unsigned char* data);

// Whether data[i] is a line feed or data[i], data[i + 1] is a set pair.
inline bool IsFlagged(const PairFilter& filter, const unsigned char* data, size_t i) {
  const unsigned char b = data[i];
  return b == '\n' || (filter.firstSeen[b] && HasPair(filter, b, data[i + 1]));
}

// The first position i in [from, limit) where data[i] is a line feed or
// data[i], data[i + 1] is a set pair; limit when there is none, from when
// from >= limit. data holds size bytes, limit < size.
size_t NextFlaggedByte(const PairFilter& filter, const unsigned char* data, size_t from,
                       size_t limit, size_t size);
