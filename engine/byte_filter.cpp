#include "byte_filter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

bool IsFlagged(const PairFilter& filter, const unsigned char* data, size_t i) {
  const unsigned char b = data[i];
  return b == '\n' || (filter.firstSeen[b] && HasPair(filter, b, data[i + 1]));
}

size_t NextFlaggedScalar(const PairFilter& filter, const unsigned char* data, size_t i,
                         size_t limit) {
  for (; i < limit; ++i)
    if (IsFlagged(filter, data, i))
      return i;
  return i;
}

#if defined(__SSE2__)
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

void FinishPairFilter(PairFilter* filter) {
  filter->firstCount = CollectBytes(filter->firstSeen, filter->firstBytes);
  filter->secondCount =
      filter->anySecond ? -1 : CollectBytes(filter->secondSeen, filter->secondBytes);
}

size_t NextFlaggedByte(const PairFilter& filter, const unsigned char* data, size_t from,
                       size_t limit) {
  size_t i = from;
#if defined(__SSE2__)
  // The widest set decides how many compares a vector takes.
  const int widest = filter.firstCount < 0
                         ? 17
                         : (filter.secondCount > filter.firstCount ? filter.secondCount
                                                                   : filter.firstCount);
  if (widest <= 4)
    i = NextFlaggedVectorOf<4>(filter, data, i, limit);
  else if (widest <= 8)
    i = NextFlaggedVectorOf<8>(filter, data, i, limit);
  else if (widest <= 16)
    i = NextFlaggedVectorOf<16>(filter, data, i, limit);
#endif
  return NextFlaggedScalar(filter, data, i, limit);
}
