#include "filter/byte_filter.h"

#include <cstring>

#include "filter/filter_avx2.h"
#include "text/shift_jis.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

FilterPath WidestPath = FilterPath::Avx512;

}  // namespace

void CapFilterPath(FilterPath widest) { WidestPath = widest; }

#if KESTRINE_HAS_AVX2_PATH
bool UsesAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && WidestPath >= FilterPath::Avx2;
}
#endif

void ClearPairFilter(PairFilter* filter) { std::memset(filter, 0, sizeof *filter); }

void AddPair(PairFilter* filter, unsigned char b0, unsigned char b1) {
  const unsigned bit = b0 * 256u + b1;
  filter->pairs[bit / 64] |= uint64_t{1} << (bit % 64);
  filter->firstSeen[b0] = true;
  filter->secondSeen[b1] = true;
}

void AddAnyPair(PairFilter* filter, unsigned char b0) {
  for (int b1 = 0; b1 < 256; ++b1)
    AddPair(filter, b0, static_cast<unsigned char>(b1));
  filter->anySecond = true;
}

namespace {

// What the filter sees at 64 positions, bit k for position k.
struct FlagMasks {
  uint64_t pairs;      // the byte and the next may be a set pair (a loose test)
  uint64_t lineFeeds;  // the byte is a line feed
  uint64_t leads;      // the byte lies in the lead-byte ranges
};

// The bytes marked in seen, or -1 when there are more than 16.
int CollectBytes(const bool* seen, unsigned char* bytes) {
  int count = 0;
  for (int b = 0; b < 256; ++b) {
    if (!seen[b])
      continue;
    if (count == 16)
      return -1;
    bytes[count++] = static_cast<unsigned char>(b);
  }
  return count;
}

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

#if defined(__SSE2__)
// Bytes b with lo <= b <= hi, as unsigned bytes.
inline __m128i InRange(__m128i b, char lo, char span) {
  const __m128i offset = _mm_sub_epi8(b, _mm_set1_epi8(lo));
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(span)), offset);
}

inline uint64_t Movemask(__m128i m, int lane) {
  return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * lane);
}

template <int N, bool AnySecond>
FlagMasks FlagPositionsVector(const PairFilter& filter, const unsigned char* data) {
  __m128i first[N], second[N];
  for (int k = 0; k < N; ++k) {
    first[k] =
        _mm_set1_epi8(static_cast<char>(k < filter.firstCount ? filter.firstBytes[k] : '\n'));
    second[k] =
        _mm_set1_epi8(static_cast<char>(k < filter.secondCount ? filter.secondBytes[k] : '\n'));
  }
  const __m128i lineFeed = _mm_set1_epi8('\n');
  FlagMasks masks{0, 0, 0};
  for (int lane = 0; lane < 4; ++lane) {
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * lane));
    __m128i m0 = _mm_cmpeq_epi8(b0, first[0]);
    for (int k = 1; k < N; ++k)
      m0 = _mm_or_si128(m0, _mm_cmpeq_epi8(b0, first[k]));
    if (!AnySecond) {
      const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * lane + 1));
      __m128i m1 = _mm_cmpeq_epi8(b1, second[0]);
      for (int k = 1; k < N; ++k)
        m1 = _mm_or_si128(m1, _mm_cmpeq_epi8(b1, second[k]));
      m0 = _mm_and_si128(m0, m1);
    }
    masks.pairs |= Movemask(m0, lane);
    masks.lineFeeds |= Movemask(_mm_cmpeq_epi8(b0, lineFeed), lane);
    const __m128i leads = _mm_or_si128(InRange(b0, static_cast<char>(0x81), 0x9F - 0x81),
                                       InRange(b0, static_cast<char>(0xE0), 0xFC - 0xE0));
    masks.leads |= Movemask(leads, lane);
  }
  return masks;
}

template <int N>
FlagMasks FlagPositionsOf(const PairFilter& filter, const unsigned char* data) {
  return filter.secondCount < 0 ? FlagPositionsVector<N, true>(filter, data)
                                : FlagPositionsVector<N, false>(filter, data);
}

#endif

// The nibbles of a set of pairs: bit n of a mask when some first (second)
// byte has low (high) nibble n.
struct NibbleSets {
  uint16_t firstLow, firstHigh, secondLow, secondHigh;
};

// How many pairs the nibble sets let through: what a bucket costs.
uint64_t PassedPairs(const NibbleSets& n) {
  return static_cast<uint64_t>(__builtin_popcount(n.firstLow) * __builtin_popcount(n.firstHigh)) *
         static_cast<uint64_t>(__builtin_popcount(n.secondLow) * __builtin_popcount(n.secondHigh));
}

NibbleSets Union(const NibbleSets& a, const NibbleSets& b) {
  return {static_cast<uint16_t>(a.firstLow | b.firstLow),
          static_cast<uint16_t>(a.firstHigh | b.firstHigh),
          static_cast<uint16_t>(a.secondLow | b.secondLow),
          static_cast<uint16_t>(a.secondHigh | b.secondHigh)};
}

// The nibble sets of first byte b0 and the second bytes it pairs with
// among b1 from b1First to b1Last.
NibbleSets NibblesOfPairs(const PairFilter& filter, int b0, int b1First, int b1Last) {
  NibbleSets n{static_cast<uint16_t>(1u << (b0 & 15)), static_cast<uint16_t>(1u << (b0 >> 4)), 0,
               0};
  for (int b1 = b1First; b1 <= b1Last; ++b1)
    if (HasPair(filter, static_cast<unsigned char>(b0), static_cast<unsigned char>(b1))) {
      n.secondLow = static_cast<uint16_t>(n.secondLow | 1u << (b1 & 15));
      n.secondHigh = static_cast<uint16_t>(n.secondHigh | 1u << (b1 >> 4));
    }
  return n;
}

// Buckets to start from: one per first byte and high nibble of the second
// while they are few, so that a first byte with many second bytes, such as
// the 'a' of aaaaaaab, aaaaaaac, ..., need not let the pair aa through;
// else one per first byte. The count made.
constexpr int kMostSplitBuckets = 64;

int StartBuckets(const PairFilter& filter, NibbleSets* buckets) {
  int split = 0;
  for (int b0 = 0; b0 < 256 && split <= kMostSplitBuckets; ++b0)
    for (int high = 0; filter.firstSeen[b0] && high < 16; ++high) {
      const NibbleSets pairs = NibblesOfPairs(filter, b0, high * 16, high * 16 + 15);
      if (pairs.secondLow != 0)
        buckets[split++] = pairs;
    }
  if (split <= kMostSplitBuckets)
    return split;
  int count = 0;
  for (int b0 = 0; b0 < 256; ++b0)
    if (filter.firstSeen[b0])
      buckets[count++] = NibblesOfPairs(filter, b0, 0, 255);
  return count;
}

// The pairs go into eight buckets, and a byte pair may be set when some
// bucket has both bytes' nibbles on its side: bit k of
// firstLow[b0 & 15] & firstHigh[b0 >> 4] & secondLow[b1 & 15] &
// secondHigh[b1 >> 4]. While there are more than eight buckets, the two
// whose merging lets the fewest more pairs through are merged.
void BuildBucketTables(PairFilter* filter) {
  NibbleSets buckets[256];
  int count = StartBuckets(*filter, buckets);
  while (count > 8) {
    int bestA = 0, bestB = 1;
    uint64_t bestGrowth = UINT64_MAX;
    for (int a = 0; a < count; ++a)
      for (int b = a + 1; b < count; ++b) {
        const uint64_t growth = PassedPairs(Union(buckets[a], buckets[b])) -
                                PassedPairs(buckets[a]) - PassedPairs(buckets[b]);
        if (growth < bestGrowth) {
          bestGrowth = growth;
          bestA = a;
          bestB = b;
        }
      }
    buckets[bestA] = Union(buckets[bestA], buckets[bestB]);
    buckets[bestB] = buckets[--count];
  }
  std::memset(filter->firstLow, 0, 16);
  std::memset(filter->firstHigh, 0, 16);
  std::memset(filter->secondLow, 0, 16);
  std::memset(filter->secondHigh, 0, 16);
  for (int k = 0; k < count; ++k)
    for (int n = 0; n < 16; ++n) {
      const auto bit = static_cast<unsigned char>(1u << k);
      if (buckets[k].firstLow >> n & 1)
        filter->firstLow[n] |= bit;
      if (buckets[k].firstHigh >> n & 1)
        filter->firstHigh[n] |= bit;
      if (buckets[k].secondLow >> n & 1)
        filter->secondLow[n] |= bit;
      if (buckets[k].secondHigh >> n & 1)
        filter->secondHigh[n] |= bit;
    }
}

// The set pairs one by one, each a masked pair without masks; -1 when
// there are more than most. The words of the bitmap hold the pairs in
// order.
int ListPairs(const PairFilter& filter, MaskedPair* list, int most) {
  int count = 0;
  for (unsigned word = 0; word < sizeof filter.pairs / sizeof filter.pairs[0]; ++word)
    for (uint64_t bits = filter.pairs[word]; bits != 0; bits &= bits - 1) {
      if (count == most)
        return -1;
      const unsigned bit = word * 64 + static_cast<unsigned>(__builtin_ctzll(bits));
      list[count++] = {0, static_cast<unsigned char>(bit >> 8), 0,
                       static_cast<unsigned char>(bit & 0xFF)};
    }
  return count;
}

// Merges b into *a when the two are one masked pair but for one bit of one
// byte that neither masks: their union is exactly the pair with that bit
// masked too, as l, L and e, E give one pair of 0x20 masks.
bool MergeMaskedPair(MaskedPair* a, const MaskedPair& b) {
  if (a->orFirst != b.orFirst || a->orSecond != b.orSecond)
    return false;
  const auto firstBit = static_cast<unsigned char>(a->first ^ b.first);
  const auto secondBit = static_cast<unsigned char>(a->second ^ b.second);
  if (__builtin_popcount(firstBit) + __builtin_popcount(secondBit) != 1)
    return false;
  a->orFirst |= firstBit;
  a->first |= firstBit;
  a->orSecond |= secondBit;
  a->second |= secondBit;
  return true;
}

// The set pairs as few masked pairs as merging two at a time gives, while
// they are few enough to try: a filter of letters in both cases is then a
// compare or two per place.
constexpr int kMostListedPairs = 64;

void BuildMaskedPairs(PairFilter* filter) {
  MaskedPair list[kMostListedPairs];
  int count = ListPairs(*filter, list, kMostListedPairs);
  for (bool merged = count > 1; merged;) {
    merged = false;
    for (int a = 0; a < count && !merged; ++a)
      for (int b = a + 1; b < count && !merged; ++b)
        if (MergeMaskedPair(&list[a], list[b])) {
          list[b] = list[--count];
          merged = true;
        }
  }
  filter->maskedCount = count > kMostMaskedPairs ? -1 : count;
  for (int k = 0; k < filter->maskedCount; ++k)
    filter->maskedPairs[k] = list[k];
}

}  // namespace

void FinishPairFilter(PairFilter* filter) {
  filter->firstCount = CollectBytes(filter->firstSeen, filter->firstBytes);
  filter->secondCount =
      filter->anySecond ? -1 : CollectBytes(filter->secondSeen, filter->secondBytes);
  BuildBucketTables(filter);
  BuildMaskedPairs(filter);
}

namespace {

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

// How many compares a vector takes: the widest of the two sets, 17 when
// the first bytes are too many for vectors.
int WidestSet(const PairFilter& filter) {
  if (filter.firstCount < 0)
    return 17;
  return filter.secondCount > filter.firstCount ? filter.secondCount : filter.firstCount;
}

// The masks of the 64 positions from data, without AVX2; reads data[0] to
// data[64].
FlagMasks FlagPositions(const PairFilter& filter, const unsigned char* data) {
#if defined(__SSE2__)
  const int widest = WidestPath == FilterPath::Scalar ? 17 : WidestSet(filter);
  if (widest <= 4)
    return FlagPositionsOf<4>(filter, data);
  if (widest <= 8)
    return FlagPositionsOf<8>(filter, data);
  if (widest <= 16)
    return FlagPositionsOf<16>(filter, data);
#endif
  return FlagPositionsScalar(filter, data, 64);
}

// The groups of 64 positions from i while i + 64 <= limit, until one stops:
// where the groups ended or the stop is.
FilterStop StopInGroupsPlain(const PairFilter& filter, const unsigned char* data, size_t i,
                             size_t limit, StopAt what, bool trailLineFeeds, bool leadBefore) {
  // A local scan, which the reads of data cannot alias, stays in registers;
  // it goes back only in the stop.
  StopScan scan{what, trailLineFeeds, leadBefore, {}, false};
  for (; i + 64 <= limit; i += 64) {
    const int first = TakeGroup(filter, data, i, FlagPositions(filter, data + i), &scan);
    if (scan.found)
      return Stopped(scan, i + static_cast<size_t>(first));
  }
  return StopInLastPositions(filter, data, i, limit, &scan);
}

}  // namespace

#if KESTRINE_HAS_AVX2_PATH
namespace {

// AVX2 where the processor has it: 32 positions at a time, each byte class
// by two nibble lookups, whatever the size of the sets.

KESTRINE_AVX2 inline __m256i InRange256(__m256i b, char lo, char span) {
  const __m256i offset = _mm256_sub_epi8(b, _mm256_set1_epi8(lo));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(span)), offset);
}

KESTRINE_AVX2 inline uint64_t Movemask256(__m256i m, int half) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(m))} << (32 * half);
}

KESTRINE_AVX2 FilterStop StopInGroupsAvx2(const PairFilter& filter, const unsigned char* data,
                                          size_t i, size_t limit, StopAt what, bool trailLineFeeds,
                                          bool leadBefore) {
  // A local scan, which the reads of data cannot alias, stays in registers;
  // it goes back only in the stop.
  StopScan scan{what, trailLineFeeds, leadBefore, {}, false};
  const __m256i firstLow = BroadcastNibbleTable(filter.firstLow);
  const __m256i firstHigh = BroadcastNibbleTable(filter.firstHigh);
  const __m256i secondLow = BroadcastNibbleTable(filter.secondLow);
  const __m256i secondHigh = BroadcastNibbleTable(filter.secondHigh);
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  for (; i + 64 <= limit; i += 64) {
    FlagMasks masks{0, 0, 0};
    for (int half = 0; half < 2; ++half) {
      const unsigned char* at = data + i + 32 * half;
      const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
      const __m256i shared = _mm256_and_si256(NibbleBuckets(b0, firstLow, firstHigh),
                                              NibbleBuckets(b1, secondLow, secondHigh));
      const uint64_t none = Movemask256(_mm256_cmpeq_epi8(shared, _mm256_setzero_si256()), 0);
      masks.pairs |= (~none & 0xFFFFFFFFu) << (32 * half);
      masks.lineFeeds |= Movemask256(_mm256_cmpeq_epi8(b0, lineFeed), half);
      masks.leads |=
          Movemask256(_mm256_or_si256(InRange256(b0, static_cast<char>(0x81), 0x9F - 0x81),
                                      InRange256(b0, static_cast<char>(0xE0), 0xFC - 0xE0)),
                      half);
    }
    const int first = TakeGroup(filter, data, i, masks, &scan);
    if (scan.found)
      return Stopped(scan, i + static_cast<size_t>(first));
  }
  return StopInLastPositions(filter, data, i, limit, &scan);
}

// AVX-512 where the processor has it: a group in one vector, and each
// class straight into a mask.
#define KESTRINE_AVX512 __attribute__((target("avx512bw")))

KESTRINE_AVX512 inline __m512i Broadcast16x4(const unsigned char* table) {
  // The zero-masking form: the plain one starts from an undefined vector,
  // which GCC warns about.
  return _mm512_maskz_broadcast_i32x4(0xFFFF,
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

KESTRINE_AVX512 inline __m512i Buckets512(__m512i b, __m512i low, __m512i high) {
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  const __m512i l = _mm512_shuffle_epi8(low, _mm512_and_si512(b, nibble));
  const __m512i h = _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(b, 4), nibble));
  return _mm512_and_si512(l, h);
}

KESTRINE_AVX512 inline uint64_t InRange512(__m512i b, char lo, char span) {
  return _mm512_cmple_epu8_mask(_mm512_sub_epi8(b, _mm512_set1_epi8(lo)), _mm512_set1_epi8(span));
}

KESTRINE_AVX512 FilterStop StopInGroupsAvx512(const PairFilter& filter, const unsigned char* data,
                                              size_t i, size_t limit, StopAt what,
                                              bool trailLineFeeds, bool leadBefore) {
  // A local scan, which the reads of data cannot alias, stays in registers;
  // it goes back only in the stop.
  StopScan scan{what, trailLineFeeds, leadBefore, {}, false};
  const __m512i firstLow = Broadcast16x4(filter.firstLow);
  const __m512i firstHigh = Broadcast16x4(filter.firstHigh);
  const __m512i secondLow = Broadcast16x4(filter.secondLow);
  const __m512i secondHigh = Broadcast16x4(filter.secondHigh);
  for (; i + 64 <= limit; i += 64) {
    const __m512i b0 = _mm512_loadu_si512(data + i);
    const __m512i b1 = _mm512_loadu_si512(data + i + 1);
    const FlagMasks masks{_mm512_test_epi8_mask(Buckets512(b0, firstLow, firstHigh),
                                                Buckets512(b1, secondLow, secondHigh)),
                          _mm512_cmpeq_epi8_mask(b0, _mm512_set1_epi8('\n')),
                          InRange512(b0, static_cast<char>(0x81), 0x9F - 0x81) |
                              InRange512(b0, static_cast<char>(0xE0), 0xFC - 0xE0)};
    const int first = TakeGroup(filter, data, i, masks, &scan);
    if (scan.found)
      return Stopped(scan, i + static_cast<size_t>(first));
  }
  return StopInLastPositions(filter, data, i, limit, &scan);
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has && WidestPath >= FilterPath::Avx512;
}

}  // namespace
#endif

#if KESTRINE_HAS_AVX2_PATH
namespace {

// With AVX2, a few masked pairs compared exactly: the stop is at the first
// place of a pair, or with trailLineFeeds at a line feed right after a
// byte in the lead-byte ranges; the line feeds before it passed, each of
// them counted.

// The stop at `at`, the lineFeeds line feeds from data[from] before it
// passed: the last three of them sought back from `at`, many bytes at a
// time.
KESTRINE_AVX2 FilterStop PairStopped(const unsigned char* data, size_t from, size_t at,
                                     uint64_t lineFeeds) {
  FilterStop stop{at, lineFeeds, {0, 0, 0}};
  const uint64_t wanted = lineFeeds < 3 ? lineFeeds : 3;
  uint64_t taken = 0;
  size_t end = at;
  const __m128i lineFeed = _mm_set1_epi8('\n');
  for (; taken < wanted && end >= from + 16; end -= 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end - 16));
    auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, lineFeed)));
    for (; bits != 0 && taken < wanted; bits &= ~(1u << (31 - __builtin_clz(bits))))
      stop.afterLastLineFeeds[taken++] = end - 16 + static_cast<size_t>(32 - __builtin_clz(bits));
  }
  for (; taken < wanted; --end)
    if (data[end - 1] == '\n')
      stop.afterLastLineFeeds[taken++] = end;
  return stop;
}

// The positions from i to limit one at a time: the first that stops, or
// limit, the line feeds before it counted into *lineFeeds. leadBefore
// tells whether data[i - 1] lies in the lead-byte ranges.
template <bool kTrailLineFeeds>
size_t MaskedPairsScalar(const PairFilter& filter, const unsigned char* data, size_t i,
                         size_t limit, bool leadBefore, uint64_t* lineFeeds) {
  for (; i < limit; ++i) {
    const bool lineFeed = data[i] == '\n';
    if (HasPair(filter, data[i], data[i + 1]) || (kTrailLineFeeds && lineFeed && leadBefore))
      return i;
    *lineFeeds += lineFeed;
    leadBefore = IsLeadByte(data[i]);
  }
  return limit;
}

// Of the bits of a vector's positions, the first stop (bit 0 being
// position *i), the line feeds before it counted.
inline bool TakePairMask(uint32_t stops, uint32_t lineFeedBits, size_t* i, uint64_t* lineFeeds) {
  if (stops == 0) {
    *lineFeeds += static_cast<uint64_t>(__builtin_popcount(lineFeedBits));
    return false;
  }
  const int first = __builtin_ctz(stops);
  *lineFeeds += static_cast<uint64_t>(__builtin_popcount(lineFeedBits & ((1u << first) - 1)));
  *i += static_cast<size_t>(first);
  return true;
}

// The sum of the 32 bytes of counts.
KESTRINE_AVX2 inline uint64_t SumBytes(__m256i counts) {
  const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
  const __m128i half =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<uint64_t>(_mm_cvtsi128_si64(half)) +
         static_cast<uint64_t>(_mm_extract_epi64(half, 1));
}

// The stops among 32 positions: the N masked pairs of the filter, each
// byte ORed with its mask (skipped when no pair has one) and compared; and
// with kTrailLineFeeds the line feeds whose byte before may lie in the
// lead-byte ranges.
template <int N, bool kMasked, bool kTrailLineFeeds>
struct MaskedPairStops {
  __m256i orFirst[N], first[N], orSecond[N], second[N];
  __m256i lineFeed;

  KESTRINE_AVX2 explicit MaskedPairStops(const PairFilter& filter) {
    for (int k = 0; k < N; ++k) {
      const MaskedPair& pair = filter.maskedPairs[k];
      orFirst[k] = _mm256_set1_epi8(static_cast<char>(pair.orFirst));
      first[k] = _mm256_set1_epi8(static_cast<char>(pair.first));
      orSecond[k] = _mm256_set1_epi8(static_cast<char>(pair.orSecond));
      second[k] = _mm256_set1_epi8(static_cast<char>(pair.second));
    }
    lineFeed = _mm256_set1_epi8('\n');
  }

  KESTRINE_AVX2 __m256i Equal(__m256i b, __m256i mask, __m256i value) const {
    return _mm256_cmpeq_epi8(kMasked ? _mm256_or_si256(b, mask) : b, value);
  }

  // The places of the pairs among the 32 positions from at, whose bytes
  // are here.
  KESTRINE_AVX2 __m256i Pairs(const unsigned char* at, __m256i here) const {
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    __m256i places =
        _mm256_and_si256(Equal(here, orFirst[0], first[0]), Equal(next, orSecond[0], second[0]));
    for (int k = 1; k < N; ++k)
      places = _mm256_or_si256(places, _mm256_and_si256(Equal(here, orFirst[k], first[k]),
                                                        Equal(next, orSecond[k], second[k])));
    return places;
  }

  // Of the line feeds among the 32 positions from at, those after a byte
  // of 80-9F or E0-FF: the lead-byte ranges in two compares, and four
  // bytes beside them that TrailLineFeedBits sorts out.
  KESTRINE_AVX2 __m256i MayBeTrailLineFeeds(const unsigned char* at, __m256i lineFeeds) const {
    const __m256i before = _mm256_or_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1)), _mm256_set1_epi8(0x1F));
    const __m256i leads = _mm256_or_si256(_mm256_cmpeq_epi8(before, _mm256_set1_epi8(-0x61)),
                                          _mm256_cmpeq_epi8(before, _mm256_set1_epi8(-1)));
    return _mm256_and_si256(lineFeeds, leads);
  }

  // The stops among the 32 positions from at, the trail line feeds loose.
  KESTRINE_AVX2 __m256i MayStop(const unsigned char* at, __m256i here, __m256i lineFeeds) const {
    const __m256i places = Pairs(at, here);
    return kTrailLineFeeds ? _mm256_or_si256(places, MayBeTrailLineFeeds(at, lineFeeds)) : places;
  }

  // The stops among the 32 positions from at, exactly.
  KESTRINE_AVX2 uint32_t StopBits(const unsigned char* at, __m256i here, __m256i lineFeeds) const {
    auto stops = static_cast<uint32_t>(_mm256_movemask_epi8(Pairs(at, here)));
    if (kTrailLineFeeds)
      for (auto trail =
               static_cast<uint32_t>(_mm256_movemask_epi8(MayBeTrailLineFeeds(at, lineFeeds)));
           trail != 0; trail &= trail - 1) {
        const int k = __builtin_ctz(trail);
        if (IsLeadByte(at[k - 1]))
          stops |= 1u << k;
      }
    return stops;
  }
};

// The groups of 64 positions from i while none of them may stop and they
// end by limit, the line feeds counted in bytes, up to 127 rounds at a
// time so that no byte of the count overflows: the index of the group that
// may stop, or where the groups ended.
template <typename Stops>
KESTRINE_AVX2 size_t SkipGroups(const Stops& compares, const unsigned char* data, size_t i,
                                size_t limit, uint64_t* lineFeeds) {
  bool mayStop = false;
  while (!mayStop && i + 64 <= limit) {
    const size_t roundsEnd = limit - i > 127 * 64 ? i + 127 * 64 : limit;
    __m256i counts = _mm256_setzero_si256();
    for (; i + 64 <= roundsEnd; i += 64) {
      const auto* here = reinterpret_cast<const __m256i*>(data + i);
      const __m256i low = _mm256_loadu_si256(here);
      const __m256i high = _mm256_loadu_si256(here + 1);
      const __m256i lowLineFeeds = _mm256_cmpeq_epi8(low, compares.lineFeed);
      const __m256i highLineFeeds = _mm256_cmpeq_epi8(high, compares.lineFeed);
      const __m256i stops = _mm256_or_si256(compares.MayStop(data + i, low, lowLineFeeds),
                                            compares.MayStop(data + i + 32, high, highLineFeeds));
      if (!_mm256_testz_si256(stops, stops)) {
        mayStop = true;
        break;
      }
      counts = _mm256_sub_epi8(counts, lowLineFeeds);
      counts = _mm256_sub_epi8(counts, highLineFeeds);
    }
    *lineFeeds += SumBytes(counts);
  }
  return i;
}

// The 32 positions from *i exactly: whether one stops, *i then at it;
// else *i past them. The line feeds before the stop are counted.
template <typename Stops>
KESTRINE_AVX2 bool StopInVector(const Stops& compares, const unsigned char* data, size_t* i,
                                uint64_t* lineFeeds) {
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + *i));
  const __m256i lineFeedBytes = _mm256_cmpeq_epi8(here, compares.lineFeed);
  const auto lineFeedBits = static_cast<uint32_t>(_mm256_movemask_epi8(lineFeedBytes));
  if (TakePairMask(compares.StopBits(data + *i, here, lineFeedBytes), lineFeedBits, i, lineFeeds))
    return true;
  *i += 32;
  return false;
}

// The groups that may stop taken 32 positions at a time, the others
// skipped 64 at a time; the last positions one at a time. With
// kTrailLineFeeds the first position goes one at a time, by leadBefore, so
// that the vectors may read the byte before theirs.
template <int N, bool kMasked, bool kTrailLineFeeds>
KESTRINE_AVX2 FilterStop StopAtMaskedPairs(const PairFilter& filter, const unsigned char* data,
                                           size_t from, size_t limit, bool leadBefore) {
  const MaskedPairStops<N, kMasked, kTrailLineFeeds> compares(filter);
  // A local count, which the reads cannot alias, stays in a register.
  uint64_t passed = 0;
  size_t i = from;
  if (kTrailLineFeeds && i < limit) {
    if (MaskedPairsScalar<true>(filter, data, i, i + 1, leadBefore, &passed) == i)
      return PairStopped(data, from, i, passed);
    ++i;
  }
  for (;;) {
    i = SkipGroups(compares, data, i, limit, &passed);
    if (i + 64 > limit)
      break;
    if (StopInVector(compares, data, &i, &passed) || StopInVector(compares, data, &i, &passed))
      return PairStopped(data, from, i, passed);
  }
  if (i + 32 <= limit && StopInVector(compares, data, &i, &passed))
    return PairStopped(data, from, i, passed);
  const bool leadBeforeRest = i == from ? leadBefore : IsLeadByte(data[i - 1]);
  const size_t at =
      MaskedPairsScalar<kTrailLineFeeds>(filter, data, i, limit, leadBeforeRest, &passed);
  return PairStopped(data, from, at, passed);
}

// The masked-pair search for the filter's count of pairs.
template <bool kMasked, bool kTrailLineFeeds>
FilterStop StopAtMaskedPairsOf(const PairFilter& filter, const unsigned char* data, size_t from,
                               size_t limit, bool leadBefore) {
  static_assert(kMostMaskedPairs == 4, "a search for each count of pairs");
  switch (filter.maskedCount) {
    case 1:
      return StopAtMaskedPairs<1, kMasked, kTrailLineFeeds>(filter, data, from, limit, leadBefore);
    case 2:
      return StopAtMaskedPairs<2, kMasked, kTrailLineFeeds>(filter, data, from, limit, leadBefore);
    case 3:
      return StopAtMaskedPairs<3, kMasked, kTrailLineFeeds>(filter, data, from, limit, leadBefore);
    default:
      return StopAtMaskedPairs<4, kMasked, kTrailLineFeeds>(filter, data, from, limit, leadBefore);
  }
}

// Whether some masked pair of the filter has a mask.
bool HasMasks(const PairFilter& filter) {
  for (int k = 0; k < filter.maskedCount; ++k)
    if (filter.maskedPairs[k].orFirst != 0 || filter.maskedPairs[k].orSecond != 0)
      return true;
  return false;
}

FilterStop StopAtFewPairs(const PairFilter& filter, const unsigned char* data, size_t from,
                          size_t limit, bool trailLineFeeds, bool leadBefore) {
  const bool masked = HasMasks(filter);
  if (trailLineFeeds)
    return masked ? StopAtMaskedPairsOf<true, true>(filter, data, from, limit, leadBefore)
                  : StopAtMaskedPairsOf<false, true>(filter, data, from, limit, leadBefore);
  return masked ? StopAtMaskedPairsOf<true, false>(filter, data, from, limit, leadBefore)
                : StopAtMaskedPairsOf<false, false>(filter, data, from, limit, leadBefore);
}

}  // namespace
#endif

FilterStop NextStop(const PairFilter& filter, const unsigned char* data, size_t from, size_t limit,
                    StopAt what, bool trailLineFeeds, bool leadBefore) {
  if (what == StopAt::LineFeeds) {
    const auto* lineFeed =
        static_cast<const unsigned char*>(std::memchr(data + from, '\n', limit - from));
    return FilterStop{
        lineFeed == nullptr ? limit : static_cast<size_t>(lineFeed - data), 0, {0, 0, 0}};
  }
#if KESTRINE_HAS_AVX2_PATH
  if (what == StopAt::PairsPassingLines && filter.maskedCount > 0 && UsesAvx2())
    return StopAtFewPairs(filter, data, from, limit, trailLineFeeds, leadBefore);
  if (HasAvx512())
    return StopInGroupsAvx512(filter, data, from, limit, what, trailLineFeeds, leadBefore);
  if (UsesAvx2())
    return StopInGroupsAvx2(filter, data, from, limit, what, trailLineFeeds, leadBefore);
#endif
  return StopInGroupsPlain(filter, data, from, limit, what, trailLineFeeds, leadBefore);
}
