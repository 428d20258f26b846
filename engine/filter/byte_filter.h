#pragma once

#include <cstddef>
#include <cstdint>

// A set pair taken in one compare: a pair (b0, b1) is in it when
// (b0 | orFirst) == first and (b1 | orSecond) == second, so that an OR of
// 0x20 takes both cases of a letter at once.
struct MaskedPair {
  unsigned char orFirst, first, orSecond, second;
};

// The most masked pairs that the filter compares exactly, many bytes at a
// time, rather than by its nibble tables.
constexpr int kMostMaskedPairs = 4;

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
  // The set pairs as so many masked pairs, count -1 when they take more.
  MaskedPair maskedPairs[kMostMaskedPairs];
  int maskedCount;
};

// The widest code the filter runs: the best the processor has, unless
// capped, which lets the tests cover every path on one machine.
enum class FilterPath { Scalar, Sse2, Avx2, Avx512 };
void CapFilterPath(FilterPath widest);

void ClearPairFilter(PairFilter* filter);
void AddPair(PairFilter* filter, unsigned char b0, unsigned char b1);
// b0 followed by any byte.
void AddAnyPair(PairFilter* filter, unsigned char b0);
// Call after the last AddPair, before NextStop.
void FinishPairFilter(PairFilter* filter);

inline bool HasPair(const PairFilter& filter, unsigned char b0, unsigned char b1) {
  const unsigned bit = b0 * 256u + b1;
  return (filter.pairs[bit / 64] >> (bit % 64) & 1) != 0;
}

// What NextStop looks for.
enum class StopAt {
  // Set pairs, and the line feeds right after a byte in the lead-byte
  // ranges, which may be trail bytes; the other line feeds are passed.
  PairsPassingLines,
  // Set pairs and every line feed.
  PairsAndLineFeeds,
  // Every line feed.
  LineFeeds,
};

struct FilterStop {
  size_t at;                 // the first position that stops the scan, or limit
  uint64_t lineFeedsPassed;  // with PairsPassingLines, the line feeds before it
  // The indexes after the last three of them (as many as there are), the
  // newest first.
  size_t afterLastLineFeeds[3];
};

// The line feeds that a vector search passes on the way to a stop, group
// by group: how many, and the masks of the last three groups that held any
// (bit k for the unit at the group's index + k), the newest first.
struct PassedLineFeeds {
  uint64_t count = 0;
  uint64_t masks[3] = {};
  size_t groups[3] = {};

  void Pass(uint64_t lineFeeds, size_t index) {
    if (lineFeeds == 0)
      return;
    count += static_cast<uint64_t>(__builtin_popcountll(lineFeeds));
    for (int g = 2; g > 0; --g) {
      masks[g] = masks[g - 1];
      groups[g] = groups[g - 1];
    }
    masks[0] = lineFeeds;
    groups[0] = index;
  }

  // The stop at at, with the index after each of the last three line feeds
  // passed, of width bytes each.
  FilterStop Stop(size_t at, size_t width) const {
    FilterStop stop{at, count, {0, 0, 0}};
    const uint64_t wanted = count < 3 ? count : 3;
    uint64_t taken = 0;
    for (int g = 0; taken < wanted; ++g)
      for (uint64_t mask = masks[g]; mask != 0 && taken < wanted;) {
        const int top = 63 - __builtin_clzll(mask);
        stop.afterLastLineFeeds[taken++] = groups[g] + static_cast<size_t>(top) + width;
        mask &= ~(uint64_t{1} << top);
      }
    return stop;
  }
};

// The first position i in [from, limit) where what stops the scan; a pair
// stops it where data[i], data[i + 1] is set. Many bytes at a time: the
// bytes read run to data[limit]. leadBefore tells whether data[from - 1]
// lies in the lead-byte ranges; without trailLineFeeds no line feed can be
// a trail byte.
FilterStop NextStop(const PairFilter& filter, const unsigned char* data, size_t from, size_t limit,
                    StopAt what, bool trailLineFeeds, bool leadBefore);
