// The byte filter's group search with AVX-512: a group in one vector, and
// each class straight into a mask.
#include <cstddef>
#include <cstdint>

#include "filter/byte_filter.h"
#include "filter/byte_filter_paths.h"
#include "filter/filter_avx2.h"
#include "text/shift_jis.h"

#if KESTRINE_HAS_AVX2_PATH
// Everything from here on is compiled for AVX-512 BW; the headers above are
// not.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512bw")
#endif
#include "filter/byte_filter_groups.h"

namespace {

inline __m512i Broadcast16x4(const unsigned char* table) {
  // The zero-masking form: the plain one starts from an undefined vector,
  // which GCC warns about.
  return _mm512_maskz_broadcast_i32x4(0xFFFF,
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

inline __m512i Buckets512(__m512i b, __m512i low, __m512i high) {
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  const __m512i l = _mm512_shuffle_epi8(low, _mm512_and_si512(b, nibble));
  const __m512i h = _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(b, 4), nibble));
  return _mm512_and_si512(l, h);
}

// The bytes of b in range, as unsigned bytes.
inline uint64_t InRange512(__m512i b, ByteRange range) {
  return _mm512_cmple_epu8_mask(
      _mm512_sub_epi8(b, _mm512_set1_epi8(static_cast<char>(range.first))),
      _mm512_set1_epi8(static_cast<char>(range.last - range.first)));
}

struct Avx512Flagger {
  __m512i firstLow, firstHigh, secondLow, secondHigh;

  explicit Avx512Flagger(const PairFilter& filter)
      : firstLow(Broadcast16x4(filter.firstLow)),
        firstHigh(Broadcast16x4(filter.firstHigh)),
        secondLow(Broadcast16x4(filter.secondLow)),
        secondHigh(Broadcast16x4(filter.secondHigh)) {}

  FlagMasks operator()(const unsigned char* data) const {
    const __m512i b0 = _mm512_loadu_si512(data);
    const __m512i b1 = _mm512_loadu_si512(data + 1);
    return {_mm512_test_epi8_mask(Buckets512(b0, firstLow, firstHigh),
                                  Buckets512(b1, secondLow, secondHigh)),
            _mm512_cmpeq_epi8_mask(b0, _mm512_set1_epi8('\n')),
            InRange512(b0, kLeadByteRanges[0]) | InRange512(b0, kLeadByteRanges[1])};
  }
};

}  // namespace

FilterStop StopInGroupsAvx512(const PairFilter& filter, const unsigned char* data, size_t i,
                              size_t limit, StopAt what, bool trailLineFeeds, bool leadBefore) {
  return StopInGroups(filter, Avx512Flagger(filter), data, i, limit, what, trailLineFeeds,
                      leadBefore);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool UsesAvx512() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has && WidestFilterPath() >= FilterPath::Avx512;
}
#endif
