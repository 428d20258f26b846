#include "filter/unicode_filter.h"

#include <cstdint>

#include "filter/filter_avx2.h"

namespace {

// One search for the next stop, over units of one byte (UTF-8) or two.
struct UnitScan {
  const PairFilter& filter;
  const unsigned char* data;
  StopAt what;
  size_t width;  // the bytes of a unit
  size_t low;    // where a unit's low byte lies in it: 1 in UTF-16BE
  PassedLineFeeds passed;

  // Whether the filter holds the pair of the unit at u and the next one.
  bool HasUnitPair(size_t u) const { return HasPair(filter, data[u + low], data[u + low + width]); }
  bool IsLineFeed(size_t u) const {
    return data[u + low] == '\n' && (width == 1 || data[u + 1 - low] == 0);
  }
  FilterStop Stop(size_t at) const { return passed.Stop(at, width); }
};

// The UTF-16 unit starts among 64 positions from an index at an even
// (false) or odd (true) distance from a unit start.
uint64_t UnitStarts(bool odd) { return odd ? 0xAAAAAAAAAAAAAAAAu : 0x5555555555555555u; }
constexpr uint64_t kEveryByte = ~uint64_t{0};

// Takes the group at data[index] by its masks over the unit starts (bit k
// for the unit at index + k; the pairs may be loose): the index in the
// group of its first stop, or 64 when it has none. The line feeds before
// the stop are passed when the scan passes lines.
inline int TakeUnits(UnitScan* scan, size_t index, uint64_t pairs, uint64_t lineFeeds) {
  const uint64_t lineFeedStops = scan->what == StopAt::PairsPassingLines ? 0 : lineFeeds;
  if (scan->what == StopAt::LineFeeds)
    pairs = 0;
  int first = 64;
  for (uint64_t stops = pairs | lineFeedStops; stops != 0; stops &= stops - 1) {
    const int k = __builtin_ctzll(stops);
    if ((lineFeedStops >> k & 1) != 0 || scan->HasUnitPair(index + static_cast<size_t>(k))) {
      first = k;
      break;
    }
  }
  if (scan->what == StopAt::PairsPassingLines)
    scan->passed.Pass(lineFeeds & (first == 64 ? ~uint64_t{0} : (uint64_t{1} << first) - 1), index);
  return first;
}

// The groups from i to limit one unit at a time, starts being the unit
// starts of each group.
FilterStop StopInUnitsScalar(UnitScan* scan, size_t i, size_t limit, uint64_t starts) {
  for (; i < limit; i += 64) {
    const size_t count = limit - i < 64 ? limit - i : 64;
    uint64_t pairs = 0, lineFeeds = 0;
    for (size_t k = 0; k < count; ++k) {
      if ((starts >> k & 1) == 0)
        continue;
      if (scan->IsLineFeed(i + k))
        lineFeeds |= uint64_t{1} << k;
      if (scan->HasUnitPair(i + k))
        pairs |= uint64_t{1} << k;
    }
    const int first = TakeUnits(scan, i, pairs, lineFeeds);
    if (first < 64)
      return scan->Stop(i + static_cast<size_t>(first));
  }
  return scan->Stop(limit);
}

#if KESTRINE_HAS_AVX2_PATH

// Each byte of b that equals the byte of c.
KESTRINE_AVX2 inline uint32_t EqualBytes(__m256i b, __m256i c) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, c)));
}

// The nibble tables of a filter, in vectors.
struct NibbleTables {
  __m256i firstLow, firstHigh, secondLow, secondHigh;
};

KESTRINE_AVX2 inline NibbleTables TablesOf(const PairFilter& filter) {
  return {BroadcastNibbleTable(filter.firstLow), BroadcastNibbleTable(filter.firstHigh),
          BroadcastNibbleTable(filter.secondLow), BroadcastNibbleTable(filter.secondHigh)};
}

// Each byte pair of b0 and b1 that the tables let through (more than the
// filter holds).
KESTRINE_AVX2 inline uint32_t MayBePairs(const NibbleTables& tables, __m256i b0, __m256i b1) {
  const __m256i shared = _mm256_and_si256(NibbleBuckets(b0, tables.firstLow, tables.firstHigh),
                                          NibbleBuckets(b1, tables.secondLow, tables.secondHigh));
  return ~EqualBytes(shared, _mm256_setzero_si256());
}

// The groups of 64 bytes from i while they end by limit, each half's
// masks from masks(at, &pairs, &lineFeeds) (bit k for the byte at at + k),
// then the rest by the scalar loop.
template <typename Masks>
KESTRINE_AVX2 FilterStop StopInMaskedGroups(UnitScan* scan, size_t i, size_t limit, uint64_t starts,
                                            const Masks& masks) {
  for (; i + 64 <= limit; i += 64) {
    uint64_t pairs = 0, lineFeeds = 0;
    for (int half = 0; half < 2; ++half) {
      uint32_t halfPairs, halfLineFeeds;
      masks(scan->data + i + 32 * half, &halfPairs, &halfLineFeeds);
      pairs |= uint64_t{halfPairs} << (32 * half);
      lineFeeds |= uint64_t{halfLineFeeds} << (32 * half);
    }
    const int stop = TakeUnits(scan, i, pairs & starts, lineFeeds & starts);
    if (stop < 64)
      return scan->Stop(i + static_cast<size_t>(stop));
  }
  return StopInUnitsScalar(scan, i, limit, starts);
}

// The masks of 32 bytes of a UTF-8 file. A filter of one pair compares it
// exactly; any other takes the nibble tables.
template <bool kOnePair>
struct ByteMasks {
  NibbleTables tables;
  __m256i first, second, lineFeed;

  KESTRINE_AVX2 void operator()(const unsigned char* at, uint32_t* pairs,
                                uint32_t* lineFeeds) const {
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    *pairs = kOnePair ? EqualBytes(b0, first) & EqualBytes(b1, second) : MayBePairs(tables, b0, b1);
    *lineFeeds = EqualBytes(b0, lineFeed);
  }
};

template <bool kOnePair>
KESTRINE_AVX2 FilterStop StopInBytesAvx2(UnitScan* scan, size_t i, size_t limit) {
  const PairFilter& filter = scan->filter;
  const ByteMasks<kOnePair> masks{
      TablesOf(filter), _mm256_set1_epi8(static_cast<char>(filter.firstBytes[0])),
      _mm256_set1_epi8(static_cast<char>(filter.secondBytes[0])), _mm256_set1_epi8('\n')};
  return StopInMaskedGroups(scan, i, limit, kEveryByte, masks);
}

// The masks of 32 bytes of a UTF-16 file at the unit starts and, as
// loosely, between them.
struct UnitMasks {
  NibbleTables tables;
  size_t low;
  __m256i lineFeedFirst, lineFeedSecond;

  KESTRINE_AVX2 void operator()(const unsigned char* at, uint32_t* pairs,
                                uint32_t* lineFeeds) const {
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + low + 2));
    *pairs = MayBePairs(tables, low != 0 ? b1 : b0, next);
    *lineFeeds = EqualBytes(b0, lineFeedFirst) & EqualBytes(b1, lineFeedSecond);
  }
};

KESTRINE_AVX2 FilterStop StopInUnitsAvx2(UnitScan* scan, size_t i, size_t limit, uint64_t starts) {
  const bool bigEndian = scan->low != 0;
  const UnitMasks masks{TablesOf(scan->filter), scan->low, _mm256_set1_epi8(bigEndian ? 0 : '\n'),
                        _mm256_set1_epi8(bigEndian ? '\n' : 0)};
  return StopInMaskedGroups(scan, i, limit, starts, masks);
}
#endif

}  // namespace

FilterStop NextUtf8Stop(const PairFilter& filter, const unsigned char* data, size_t from,
                        size_t limit, StopAt what) {
  UnitScan scan{filter, data, what, 1, 0, {}};
#if KESTRINE_HAS_AVX2_PATH
  // A few pairs passing lines take the byte filter's exact compares.
  if (UsesAvx2() && !(what == StopAt::PairsPassingLines && filter.maskedCount > 0))
    return filter.firstCount == 1 && filter.secondCount == 1
               ? StopInBytesAvx2<true>(&scan, from, limit)
               : StopInBytesAvx2<false>(&scan, from, limit);
#endif
  return NextStop(filter, data, from, limit, what, false, false);
}

FilterStop NextUnitStop(const PairFilter& filter, const unsigned char* data, size_t from,
                        size_t limit, StopAt what, bool bigEndian, size_t unitStart) {
  UnitScan scan{filter, data, what, 2, bigEndian ? size_t{1} : 0, {}};
  const uint64_t starts = UnitStarts((from - unitStart) % 2 != 0);
#if KESTRINE_HAS_AVX2_PATH
  if (UsesAvx2())
    return StopInUnitsAvx2(&scan, from, limit, starts);
#endif
  return StopInUnitsScalar(&scan, from, limit, starts);
}
