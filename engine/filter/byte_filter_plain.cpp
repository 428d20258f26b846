// The byte filter's group search with SSE2 compares of the filter's few
// bytes, or one byte at a time.
#include <cstddef>
#include <cstdint>

#include "filter/byte_filter.h"
#include "filter/byte_filter_groups.h"
#include "filter/byte_filter_paths.h"
#include "text/shift_jis.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// The bytes of b in range, as unsigned bytes.
inline __m128i InRange(__m128i b, ByteRange range) {
  // A byte below range.first wraps to a large offset, so one unsigned minimum against span tests
  // both ends of the range.
  const __m128i offset = _mm_sub_epi8(b, _mm_set1_epi8(static_cast<char>(range.first)));
  const __m128i span = _mm_set1_epi8(static_cast<char>(range.last - range.first));
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
}

// Each lane gives 16 bits, so lane 3 fills bits 48 to 63 of the group's mask.
inline uint64_t Movemask(__m128i m, int lane) {
  return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * lane);
}

// N must be at least both counts, or bytes past the first N would be missed. AnySecond drops the
// test of the second byte, leaving the pairs mask looser.
template <int N, bool AnySecond>
FlagMasks FlagPositionsVector(const PairFilter& filter, const unsigned char* data) {
  __m128i first[N], second[N];
  for (int k = 0; k < N; ++k) {
    // Spare slots repeat the line feed: with N 4 and two first bytes, slots 2 and 3 hold it. This
    // can flag extra positions but lose none, and TakeGroup drops those that HasPair denies.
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
      // Loading one byte further on lines up each b1 with its b0; in lane 3 this reads up to
      // data[64].
      const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * lane + 1));
      __m128i m1 = _mm_cmpeq_epi8(b1, second[0]);
      for (int k = 1; k < N; ++k)
        m1 = _mm_or_si128(m1, _mm_cmpeq_epi8(b1, second[k]));
      m0 = _mm_and_si128(m0, m1);
    }
    masks.pairs |= Movemask(m0, lane);
    masks.lineFeeds |= Movemask(_mm_cmpeq_epi8(b0, lineFeed), lane);
    const __m128i leads =
        _mm_or_si128(InRange(b0, kLeadByteRanges[0]), InRange(b0, kLeadByteRanges[1]));
    masks.leads |= Movemask(leads, lane);
  }
  return masks;
}

template <int N>
FlagMasks FlagPositionsOf(const PairFilter& filter, const unsigned char* data) {
  // A negative secondCount means there is no complete list of second bytes to compare, so the
  // first bytes alone decide.
  return filter.secondCount < 0 ? FlagPositionsVector<N, true>(filter, data)
                                : FlagPositionsVector<N, false>(filter, data);
}
#endif

// How many compares a vector takes: the widest of the two sets, 17 when
// the first bytes are too many for vectors.
int WidestSet(const PairFilter& filter) {
  // 17 is above the largest vector case, 16, so FlagPositionsPlain falls through to the scalar
  // flagger.
  if (filter.firstCount < 0)
    return 17;
  // A secondCount of -1 never exceeds firstCount here, so 3 and -1 give 3, while 2 and 7 give 7
  // and take the eight-compare form.
  return filter.secondCount > filter.firstCount ? filter.secondCount : filter.firstCount;
}

// The masks of the 64 positions from data, without AVX2; reads data[0] to
// data[64].
FlagMasks FlagPositionsPlain(const PairFilter& filter, const unsigned char* data) {
#if defined(__SSE2__)
  // The cap is read again for each group, and the scalar path is forced by the same 17.
  const int widest = WidestFilterPath() == FilterPath::Scalar ? 17 : WidestSet(filter);
  if (widest <= 4)
    return FlagPositionsOf<4>(filter, data);
  if (widest <= 8)
    return FlagPositionsOf<8>(filter, data);
  if (widest <= 16)
    return FlagPositionsOf<16>(filter, data);
#endif
  return FlagPositionsScalar(filter, data, 64);
}

// Holds only a reference, so the filter must outlive the flagger.
struct PlainFlagger {
  const PairFilter& filter;
  FlagMasks operator()(const unsigned char* data) const { return FlagPositionsPlain(filter, data); }
};

}  // namespace

FilterStop StopInGroupsPlain(const PairFilter& filter, const unsigned char* data, size_t i,
                             size_t limit, StopAt what, bool trailLineFeeds, bool leadBefore) {
  return StopInGroups(filter, PlainFlagger{filter}, data, i, limit, what, trailLineFeeds,
                      leadBefore);
}
