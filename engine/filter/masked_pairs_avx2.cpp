// The byte filter's search for a few masked pairs, with AVX2.
#include <cstddef>
#include <cstdint>

#include "filter/byte_filter.h"
#include "filter/byte_filter_paths.h"
#include "filter/filter_avx2.h"
#include "text/shift_jis.h"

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

}  // namespace

FilterStop StopAtFewPairs(const PairFilter& filter, const unsigned char* data, size_t from,
                          size_t limit, bool trailLineFeeds, bool leadBefore) {
  const bool masked = HasMasks(filter);
  if (trailLineFeeds)
    return masked ? StopAtMaskedPairsOf<true, true>(filter, data, from, limit, leadBefore)
                  : StopAtMaskedPairsOf<false, true>(filter, data, from, limit, leadBefore);
  return masked ? StopAtMaskedPairsOf<true, false>(filter, data, from, limit, leadBefore)
                : StopAtMaskedPairsOf<false, false>(filter, data, from, limit, leadBefore);
}
#endif
