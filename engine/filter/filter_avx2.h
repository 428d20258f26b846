#pragma once

// The AVX2 pieces that the byte filter, the Unicode filters and the
// encoding detection share, on processors of the x86 family.

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KESTRINE_HAS_AVX2_PATH 1
#define KESTRINE_AVX2 __attribute__((target("avx2")))

// Whether the AVX2 code runs: the processor has AVX2 and CapFilterPath
// leaves it.
bool UsesAvx2();

// A nibble table of 16 bytes, in both lanes.
KESTRINE_AVX2 inline __m256i BroadcastNibbleTable(const unsigned char* table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

// The bucket bits of each byte of b by the low and the high nibble table.
KESTRINE_AVX2 inline __m256i NibbleBuckets(__m256i b, __m256i low, __m256i high) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i l = _mm256_shuffle_epi8(low, _mm256_and_si256(b, nibble));
  const __m256i h = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble));
  return _mm256_and_si256(l, h);
}
#endif
