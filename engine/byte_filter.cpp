#include "byte_filter.h"

#include <cstring>

#include "sjis.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KESTRINE_HAS_AVX2_PATH 1
#endif

namespace {

FilterPath WidestPath = FilterPath::Avx512;

}  // namespace

void CapFilterPath(FilterPath widest) { WidestPath = widest; }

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

// A run of quiet groups: where it ends and how many line feeds it holds.
struct QuietRun {
  size_t end;
  uint64_t lineFeeds;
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

size_t NextFlaggedScalar(const PairFilter& filter, const unsigned char* data, size_t i,
                         size_t limit) {
  for (; i < limit; ++i)
    if (IsFlagged(filter, data, i))
      return i;
  return i;
}

FlagMasks FlagPositionsScalar(const PairFilter& filter, const unsigned char* data) {
  FlagMasks masks{0, 0, 0};
  for (int k = 0; k < 64; ++k) {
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
    first[k] = _mm_set1_epi8(static_cast<char>(k < filter.firstCount ? filter.firstBytes[k] : '\n'));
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

// Sixteen positions at a time: a line feed, or a first byte followed by a
// second byte. Unused compare slots repeat the line feed, which is flagged
// anyway. Returns a flagged position, or where the scalar loop takes over.
template <int N, bool AnySecond>
size_t NextFlaggedVector(const PairFilter& filter, const unsigned char* data, size_t i,
                         size_t limit) {
  __m128i first[N], second[N];
  for (int k = 0; k < N; ++k) {
    first[k] = _mm_set1_epi8(static_cast<char>(k < filter.firstCount ? filter.firstBytes[k] : '\n'));
    second[k] =
        _mm_set1_epi8(static_cast<char>(k < filter.secondCount ? filter.secondBytes[k] : '\n'));
  }
  const __m128i lineFeed = _mm_set1_epi8('\n');
  for (; i + 16 <= limit; i += 16) {
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i m0 = _mm_cmpeq_epi8(b0, first[0]);
    for (int k = 1; k < N; ++k)
      m0 = _mm_or_si128(m0, _mm_cmpeq_epi8(b0, first[k]));
    if (!AnySecond) {
      const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
      __m128i m1 = _mm_cmpeq_epi8(b1, second[0]);
      for (int k = 1; k < N; ++k)
        m1 = _mm_or_si128(m1, _mm_cmpeq_epi8(b1, second[k]));
      m0 = _mm_and_si128(m0, m1);
    }
    unsigned bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(m0, _mm_cmpeq_epi8(b0, lineFeed))));
    // The sets stand for the pairs only loosely; the table decides.
    for (; bits != 0; bits &= bits - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (IsFlagged(filter, data, at))
        return at;
    }
  }
  return i;
}

template <int N>
size_t NextFlaggedVectorOf(const PairFilter& filter, const unsigned char* data, size_t i,
                           size_t limit) {
  return filter.secondCount < 0 ? NextFlaggedVector<N, true>(filter, data, i, limit)
                                : NextFlaggedVector<N, false>(filter, data, i, limit);
}
#endif

}  // namespace

namespace {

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

// The nibble sets of first byte b0 and the second bytes it pairs with.
NibbleSets NibblesOfFirstByte(const PairFilter& filter, int b0) {
  NibbleSets n{static_cast<uint16_t>(1u << (b0 & 15)), static_cast<uint16_t>(1u << (b0 >> 4)), 0, 0};
  for (int b1 = 0; b1 < 256; ++b1)
    if (HasPair(filter, static_cast<unsigned char>(b0), static_cast<unsigned char>(b1))) {
      n.secondLow = static_cast<uint16_t>(n.secondLow | 1u << (b1 & 15));
      n.secondHigh = static_cast<uint16_t>(n.secondHigh | 1u << (b1 >> 4));
    }
  return n;
}

// The first bytes go into eight buckets, and a byte pair may be set when
// some bucket has both bytes' nibbles on its side: bit k of
// firstLow[b0 & 15] & firstHigh[b0 >> 4] & secondLow[b1 & 15] &
// secondHigh[b1 >> 4]. Each first byte starts in a bucket of its own; while
// there are more than eight, the two whose merging lets the fewest more
// pairs through are merged.
void BuildBucketTables(PairFilter* filter) {
  NibbleSets buckets[256];
  int count = 0;
  for (int b0 = 0; b0 < 256; ++b0)
    if (filter->firstSeen[b0])
      buckets[count++] = NibblesOfFirstByte(*filter, b0);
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
      if (buckets[k].firstLow >> n & 1) filter->firstLow[n] |= bit;
      if (buckets[k].firstHigh >> n & 1) filter->firstHigh[n] |= bit;
      if (buckets[k].secondLow >> n & 1) filter->secondLow[n] |= bit;
      if (buckets[k].secondHigh >> n & 1) filter->secondHigh[n] |= bit;
    }
}

}  // namespace

void FinishPairFilter(PairFilter* filter) {
  filter->firstCount = CollectBytes(filter->firstSeen, filter->firstBytes);
  filter->secondCount =
      filter->anySecond ? -1 : CollectBytes(filter->secondSeen, filter->secondBytes);
  BuildBucketTables(filter);
}

#if KESTRINE_HAS_AVX2_PATH
namespace {

// AVX2 where the processor has it: 32 positions at a time, each byte class
// by two nibble lookups, whatever the size of the sets.
#define KESTRINE_AVX2 __attribute__((target("avx2")))

KESTRINE_AVX2 inline __m256i Broadcast16(const unsigned char* table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

// The bucket bits of each byte of b by the low and the high nibble table.
KESTRINE_AVX2 inline __m256i Buckets(__m256i b, __m256i low, __m256i high) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i l = _mm256_shuffle_epi8(low, _mm256_and_si256(b, nibble));
  const __m256i h = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble));
  return _mm256_and_si256(l, h);
}

KESTRINE_AVX2 inline __m256i InRange256(__m256i b, char lo, char span) {
  const __m256i offset = _mm256_sub_epi8(b, _mm256_set1_epi8(lo));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(span)), offset);
}

struct Classes {
  __m256i firstLow, firstHigh, secondLow, secondHigh;
};

KESTRINE_AVX2 inline Classes LoadClasses(const PairFilter& filter) {
  return {Broadcast16(filter.firstLow), Broadcast16(filter.firstHigh),
          Broadcast16(filter.secondLow), Broadcast16(filter.secondHigh)};
}

// Pair candidates of the 32 positions at data, and the bytes there.
KESTRINE_AVX2 inline uint32_t Flagged32(const Classes& c, const unsigned char* data,
                                        __m256i* b0Out) {
  const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
  const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 1));
  const __m256i shared = _mm256_and_si256(Buckets(b0, c.firstLow, c.firstHigh),
                                          Buckets(b1, c.secondLow, c.secondHigh));
  const __m256i none = _mm256_cmpeq_epi8(shared, _mm256_setzero_si256());
  *b0Out = b0;
  return ~static_cast<uint32_t>(_mm256_movemask_epi8(none));
}

// Reads as far as the data goes, so that a short range ends in a vector
// too; positions from limit on are not reported.
KESTRINE_AVX2 size_t NextFlaggedAvx2(const PairFilter& filter, const unsigned char* data,
                                     size_t i, size_t limit, size_t size) {
  const Classes c = LoadClasses(filter);
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  for (; i < limit && i + 33 <= size; i += 32) {
    __m256i b0;
    uint32_t bits = Flagged32(c, data + i, &b0);
    bits |= static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b0, lineFeed)));
    for (; bits != 0; bits &= bits - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (at >= limit)
        return limit;
      if (IsFlagged(filter, data, at))
        return at;
    }
  }
  return i < limit ? i : limit;
}

KESTRINE_AVX2 QuietRun SkipQuietGroupsAvx2(const PairFilter& filter, const unsigned char* data,
                                          size_t i, size_t limit, bool trailLineFeeds,
                                          bool leadBefore) {
  const Classes c = LoadClasses(filter);
  uint64_t lineFeedCount = 0;
  for (; i + 64 <= limit; i += 64) {
    uint64_t pairs = 0, lineFeeds = 0, leads = 0;
    for (int half = 0; half < 2; ++half) {
      __m256i b0;
      pairs |= uint64_t{Flagged32(c, data + i + 32 * half, &b0)} << (32 * half);
      const auto feeds = static_cast<uint32_t>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(b0, _mm256_set1_epi8('\n'))));
      lineFeeds |= uint64_t{feeds} << (32 * half);
      if (trailLineFeeds) {
        const __m256i inRanges =
            _mm256_or_si256(InRange256(b0, static_cast<char>(0x81), 0x9F - 0x81),
                            InRange256(b0, static_cast<char>(0xE0), 0xFC - 0xE0));
        leads |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(inRanges))} << (32 * half);
      }
    }
    const uint64_t afterLead = leads << 1 | (leadBefore ? 1 : 0);
    if (pairs != 0 || (lineFeeds & afterLead) != 0)
      break;
    leadBefore = (leads >> 63) != 0;
    lineFeedCount += static_cast<uint64_t>(__builtin_popcountll(lineFeeds));
  }
  return {i, lineFeedCount};
}

KESTRINE_AVX2 uint64_t FlagGroupAvx2(const PairFilter& filter, const unsigned char* data) {
  const Classes c = LoadClasses(filter);
  uint64_t flags = 0;
  for (int half = 0; half < 2; ++half) {
    __m256i b0;
    const uint32_t pairs = Flagged32(c, data + 32 * half, &b0);
    const auto feeds = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(b0, _mm256_set1_epi8('\n'))));
    flags |= uint64_t{pairs | feeds} << (32 * half);
  }
  return flags;
}

// AVX-512 where the processor has it, for the run of quiet groups: a group
// in one vector, and each class straight into a mask.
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

KESTRINE_AVX512 QuietRun SkipQuietGroupsAvx512(const PairFilter& filter,
                                              const unsigned char* data, size_t i, size_t limit,
                                              bool trailLineFeeds, bool leadBefore) {
  const __m512i firstLow = Broadcast16x4(filter.firstLow);
  const __m512i firstHigh = Broadcast16x4(filter.firstHigh);
  const __m512i secondLow = Broadcast16x4(filter.secondLow);
  const __m512i secondHigh = Broadcast16x4(filter.secondHigh);
  uint64_t lineFeedCount = 0;
  for (; i + 64 <= limit; i += 64) {
    const __m512i b0 = _mm512_loadu_si512(data + i);
    const uint64_t pairs =
        _mm512_test_epi8_mask(Buckets512(b0, firstLow, firstHigh),
                              Buckets512(_mm512_loadu_si512(data + i + 1), secondLow, secondHigh));
    const uint64_t lineFeeds = _mm512_cmpeq_epi8_mask(b0, _mm512_set1_epi8('\n'));
    const uint64_t leads = trailLineFeeds ? InRange512(b0, static_cast<char>(0x81), 0x9F - 0x81) |
                                                InRange512(b0, static_cast<char>(0xE0), 0xFC - 0xE0)
                                          : 0;
    if (pairs != 0 || (lineFeeds & (leads << 1 | (leadBefore ? 1 : 0))) != 0)
      break;
    leadBefore = (leads >> 63) != 0;
    lineFeedCount += static_cast<uint64_t>(__builtin_popcountll(lineFeeds));
  }
  return {i, lineFeedCount};
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && WidestPath >= FilterPath::Avx2;
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has && WidestPath >= FilterPath::Avx512;
}

}  // namespace
#endif

namespace {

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
  return FlagPositionsScalar(filter, data);
}

}  // namespace

uint64_t FlagGroup(const PairFilter& filter, const unsigned char* data) {
#if KESTRINE_HAS_AVX2_PATH
  if (HasAvx2())
    return FlagGroupAvx2(filter, data);
#endif
  const FlagMasks masks = FlagPositions(filter, data);
  return masks.pairs | masks.lineFeeds;
}

namespace {

QuietRun SkipQuietGroupsPlain(const PairFilter& filter, const unsigned char* data, size_t i,
                              size_t limit, bool trailLineFeeds, bool leadBefore) {
  uint64_t lineFeedCount = 0;
  for (; i + 64 <= limit; i += 64) {
    const FlagMasks masks = FlagPositions(filter, data + i);
    const uint64_t leads = trailLineFeeds ? masks.leads : 0;
    if (masks.pairs != 0 || (masks.lineFeeds & (leads << 1 | (leadBefore ? 1 : 0))) != 0)
      break;
    leadBefore = (leads >> 63) != 0;
    lineFeedCount += static_cast<uint64_t>(__builtin_popcountll(masks.lineFeeds));
  }
  return {i, lineFeedCount};
}

QuietRun SkipQuietRun(const PairFilter& filter, const unsigned char* data, size_t i,
                      size_t limit, bool trailLineFeeds, bool leadBefore) {
#if KESTRINE_HAS_AVX2_PATH
  if (HasAvx512())
    return SkipQuietGroupsAvx512(filter, data, i, limit, trailLineFeeds, leadBefore);
  if (HasAvx2())
    return SkipQuietGroupsAvx2(filter, data, i, limit, trailLineFeeds, leadBefore);
#endif
  return SkipQuietGroupsPlain(filter, data, i, limit, trailLineFeeds, leadBefore);
}

}  // namespace

GroupSkip SkipQuietGroups(const PairFilter& filter, const unsigned char* data, size_t i,
                          size_t limit, int64_t offset, bool trailLineFeeds, bool leadBefore,
                          LineScan* lines) {
  const QuietRun run = SkipQuietRun(filter, data, i, limit, trailLineFeeds, leadBefore);
  GroupSkip skip{run.end, 0};
  // The line feeds are only counted on the way; the lines' starts are
  // looked for once, at the end of the run.
  if (run.lineFeeds != 0)
    skip.afterLastLineFeed = PassLines(lines, data, i, run.end, offset, run.lineFeeds);
  return skip;
}

size_t NextFlaggedByte(const PairFilter& filter, const unsigned char* data, size_t from,
                       size_t limit, size_t size) {
  if (from >= limit)
    return from;
  size_t i = from;
#if KESTRINE_HAS_AVX2_PATH
  if (HasAvx2())
    return NextFlaggedScalar(filter, data, NextFlaggedAvx2(filter, data, i, limit, size), limit);
#else
  (void)size;
#endif
#if defined(__SSE2__)
  const int widest = WidestPath == FilterPath::Scalar ? 17 : WidestSet(filter);
  if (widest <= 4)
    i = NextFlaggedVectorOf<4>(filter, data, i, limit);
  else if (widest <= 8)
    i = NextFlaggedVectorOf<8>(filter, data, i, limit);
  else if (widest <= 16)
    i = NextFlaggedVectorOf<16>(filter, data, i, limit);
#endif
  return NextFlaggedScalar(filter, data, i, limit);
}
