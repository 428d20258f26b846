// The byte filter's group search with AVX2: 32 positions at a time, each
// byte class by two nibble lookups, whatever the size of the sets.
#include <cstddef>
#include <cstdint>

#include "filter/byte_filter.h"
#include "filter/byte_filter_paths.h"
#include "filter/filter_avx2.h"
#include "text/shift_jis.h"

#if KESTRINE_HAS_AVX2_PATH
// Everything from here on is compiled for AVX2; the headers above are not.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "filter/byte_filter_groups.h"

namespace {

// The bytes of b in range, as unsigned bytes.
inline __m256i InRange256(__m256i b, ByteRange range) {
  // The subtraction wraps, so bytes below range.first become large offsets, and an offset is its
  // own unsigned minimum with span just when it is at most span. For a range 0x81 to 0x9F, span is
  // 0x1E: 0x85 gives 4 and passes, 0x80 gives 0xFF and fails.
  const __m256i offset = _mm256_sub_epi8(b, _mm256_set1_epi8(static_cast<char>(range.first)));
  const __m256i span = _mm256_set1_epi8(static_cast<char>(range.last - range.first));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, span), offset);
}

// The cast to uint32_t comes before the widening: a set top byte makes the int negative, and sign
// extension would fill the other half's bits.
inline uint64_t Movemask256(__m256i m, int half) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(m))} << (32 * half);
}

struct Avx2Flagger {
  __m256i firstLow, firstHigh, secondLow, secondHigh;

  explicit Avx2Flagger(const PairFilter& filter)
      : firstLow(BroadcastNibbleTable(filter.firstLow)),
        firstHigh(BroadcastNibbleTable(filter.firstHigh)),
        secondLow(BroadcastNibbleTable(filter.secondLow)),
        secondHigh(BroadcastNibbleTable(filter.secondHigh)) {}

  // The second half loads b1 from data + 33, so data[64] must be readable.
  FlagMasks operator()(const unsigned char* data) const {
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    FlagMasks masks{0, 0, 0};
    for (int half = 0; half < 2; ++half) {
      const unsigned char* at = data + 32 * half;
      const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
      // A nonzero byte has a bucket common to all four lookups. Pairs mixed from one bucket's
      // bytes also pass, so TakeGroup confirms each with HasPair.
      const __m256i shared = _mm256_and_si256(NibbleBuckets(b0, firstLow, firstHigh),
                                              NibbleBuckets(b1, secondLow, secondHigh));
      const uint64_t none = Movemask256(_mm256_cmpeq_epi8(shared, _mm256_setzero_si256()), 0);
      // The inversion also sets the upper 32 bits of none, which must be cleared or the first half
      // would flag positions 32 to 63.
      masks.pairs |= (~none & 0xFFFFFFFFu) << (32 * half);
      masks.lineFeeds |= Movemask256(_mm256_cmpeq_epi8(b0, lineFeed), half);
      masks.leads |= Movemask256(
          _mm256_or_si256(InRange256(b0, kLeadByteRanges[0]), InRange256(b0, kLeadByteRanges[1])),
          half);
    }
    return masks;
  }
};

}  // namespace

// The tables are broadcast once per call; fewer than 64 remaining positions go through the scalar
// flagger.
FilterStop StopInGroupsAvx2(const PairFilter& filter, const unsigned char* data, size_t i,
                            size_t limit, StopAt what, bool trailLineFeeds, bool leadBefore) {
  return StopInGroups(filter, Avx2Flagger(filter), data, i, limit, what, trailLineFeeds,
                      leadBefore);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
