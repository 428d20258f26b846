#pragma once

// The byte filter's search over groups of 64 positions, written once for
// every instruction set: a flagger gives the masks of a group's positions
// (by SSE2, AVX2 or AVX-512 compares, or one byte at a time) and the group
// loop takes its stops. Each instruction set's file includes this header
// under its own target, so everything here has internal linkage: an inline
// function compiled for AVX2 must never stand in for the plain one.

#include <cstddef>
#include <cstdint>

#include "filter/byte_filter.h"
#include "text/shift_jis.h"

namespace {

// What the filter sees at 64 positions, bit k for position k.
struct FlagMasks {
  uint64_t pairs;      // the byte and the next may be a set pair (a loose test)
  uint64_t lineFeeds;  // the byte is a line feed
  uint64_t leads;      // the byte lies in the lead-byte ranges
};

// The masks of the first count positions from data; reads data[0] to
// data[count].
FlagMasks FlagPositionsScalar(const PairFilter& filter, const unsigned char* data, int count) {
  FlagMasks masks{0, 0, 0};
  for (int k = 0; k < count; ++k) {
    const uint64_t bit = uint64_t{1} << k;
    if (filter.firstSeen[data[k]] && HasPair(filter, data[k], data[k + 1]))
      masks.pairs |= bit;
    if (data[k] == '\n')
      masks.lineFeeds |= bit;
    if (IsLeadByte(data[k]))
      masks.leads |= bit;
  }
  return masks;
}

// What NextStop carries from group to group.
struct StopScan {
  StopAt what;
  bool trailLineFeeds;
  bool leadBefore;  // the byte before the group lies in the lead-byte ranges
  PassedLineFeeds passed;
  bool found;
};

// The line feeds of a group that stop the scan.
inline uint64_t LineFeedStops(const StopScan& scan, const FlagMasks& masks) {
  switch (scan.what) {
    case StopAt::PairsPassingLines:
      if (!scan.trailLineFeeds)
        return 0;
      return masks.lineFeeds & (masks.leads << 1 | (scan.leadBefore ? 1 : 0));
    case StopAt::PairsAndLineFeeds:
    case StopAt::LineFeeds:
      break;
  }
  return masks.lineFeeds;
}

// Takes the group of up to 64 positions at data[index] by its masks: the
// index of its first stop, a line feed that stops or a pair that the table
// holds (the masks let through more pairs than were set), or 64 when it has
// none. The line feeds before the stop are passed.
inline int TakeGroup(const PairFilter& filter, const unsigned char* data, size_t index,
                     const FlagMasks& masks, StopScan* scan) {
  const unsigned char* group = data + index;
  const uint64_t lineFeedStops = LineFeedStops(*scan, masks);
  const uint64_t pairs = scan->what == StopAt::LineFeeds ? 0 : masks.pairs;
  int first = 64;
  for (uint64_t stops = pairs | lineFeedStops; stops != 0; stops &= stops - 1) {
    const int k = __builtin_ctzll(stops);
    if ((lineFeedStops >> k & 1) != 0 || HasPair(filter, group[k], group[k + 1])) {
      first = k;
      scan->found = true;
      break;
    }
  }
  if (scan->what == StopAt::PairsPassingLines)
    scan->passed.Pass(masks.lineFeeds & (first == 64 ? ~uint64_t{0} : (uint64_t{1} << first) - 1),
                      index);
  scan->leadBefore = (masks.leads >> 63) != 0;
  return first;
}

// The stop, with the indexes after the last line feeds passed.
inline FilterStop Stopped(const StopScan& scan, size_t at) { return scan.passed.Stop(at, 1); }

// The positions from i to limit, fewer than a group, one at a time.
inline FilterStop StopInLastPositions(const PairFilter& filter, const unsigned char* data, size_t i,
                                      size_t limit, StopScan* scan) {
  if (i >= limit)
    return Stopped(*scan, limit);
  const int count = static_cast<int>(limit - i);
  const int first = TakeGroup(filter, data, i, FlagPositionsScalar(filter, data + i, count), scan);
  return Stopped(*scan, scan->found ? i + static_cast<size_t>(first) : limit);
}

// The groups of 64 positions from i while i + 64 <= limit, until one stops:
// where the groups ended or the stop is. flag(data) gives the masks of the
// 64 positions from data, reading data[0] to data[64].
template <typename Flagger>
inline FilterStop StopInGroups(const PairFilter& filter, const Flagger& flag,
                               const unsigned char* data, size_t i, size_t limit, StopAt what,
                               bool trailLineFeeds, bool leadBefore) {
  // A local scan, which the reads of data cannot alias, stays in registers;
  // it goes back only in the stop.
  StopScan scan{what, trailLineFeeds, leadBefore, {}, false};
  for (; i + 64 <= limit; i += 64) {
    const int first = TakeGroup(filter, data, i, flag(data + i), &scan);
    if (scan.found)
      return Stopped(scan, i + static_cast<size_t>(first));
  }
  return StopInLastPositions(filter, data, i, limit, &scan);
}

}  // namespace
