#include "scan/encoding_detection.h"

#include "filter/filter_avx2.h"
#include "scan/jis_detection.h"
#include "text/unicode_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#else
#include <cstring>
#endif

namespace {

bool StartsWith(const unsigned char* data, size_t size, const unsigned char* mark,
                size_t markSize) {
  if (size < markSize)
    return false;
  for (size_t k = 0; k < markSize; ++k)
    if (data[k] != mark[k])
      return false;
  return true;
}

#if defined(__SSE2__)

// One bit a byte of the 64 bytes at a place.
struct ByteClasses {
  uint64_t nonAscii;
  uint64_t continuations;  // 0x80-0xBF
  uint64_t plainLeads;     // 0xE1-0xEF but 0xED: any continuation byte may follow
};

ByteClasses ClassifyBytes(const unsigned char* p) {
  ByteClasses classes{0, 0, 0};
  for (int lane = 0; lane < 4; ++lane) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * lane));
    // Signed, 0x80-0xBF are -128..-65 and 0xE1-0xEF are -31..-17.
    const __m128i continuations = _mm_cmplt_epi8(b, _mm_set1_epi8(-64));
    const __m128i leadRange =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(-32)), _mm_cmplt_epi8(b, _mm_set1_epi8(-16)));
    const __m128i plainLeads =
        _mm_andnot_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(0xED))), leadRange);
    const int shift = 16 * lane;
    classes.nonAscii |= static_cast<uint64_t>(_mm_movemask_epi8(b) & 0xFFFF) << shift;
    classes.continuations |= static_cast<uint64_t>(_mm_movemask_epi8(continuations) & 0xFFFF)
                             << shift;
    classes.plainLeads |= static_cast<uint64_t>(_mm_movemask_epi8(plainLeads) & 0xFFFF) << shift;
  }
  return classes;
}

// The bytes before the end of 64 bytes of the character that they end
// inside, from the leads among them: 1 or 2, or 0.
size_t CutCharacterBytes(uint64_t plainLeads) {
  return (plainLeads >> 63) != 0 ? 1 : (plainLeads >> 62 & 1) != 0 ? 2 : 0;
}

// The continuation bytes that the leads of the 64 bytes before expect at
// the start of the next 64.
uint64_t CarriedContinuations(uint64_t plainLeads) {
  return (plainLeads >> 63) * 3 | (plainLeads >> 62 & 1);
}

#if KESTRINE_HAS_AVX2_PATH
// ClassifyBytes 32 bytes at a time.
KESTRINE_AVX2 ByteClasses ClassifyBytesAvx2(const unsigned char* p) {
  ByteClasses classes{0, 0, 0};
  for (int lane = 0; lane < 2; ++lane) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * lane));
    const __m256i continuations = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), b);
    const __m256i leadRange = _mm256_and_si256(_mm256_cmpgt_epi8(b, _mm256_set1_epi8(-32)),
                                               _mm256_cmpgt_epi8(_mm256_set1_epi8(-16), b));
    const __m256i plainLeads = _mm256_andnot_si256(
        _mm256_cmpeq_epi8(b, _mm256_set1_epi8(static_cast<char>(0xED))), leadRange);
    const int shift = 32 * lane;
    classes.nonAscii |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(b))} << shift;
    classes.continuations |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(continuations))}
                             << shift;
    classes.plainLeads |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(plainLeads))}
                          << shift;
  }
  return classes;
}
#endif

// The plain text passed so far, 64 bytes at a time.
struct PlainText {
  uint64_t carried = 0;  // the continuation bytes that the leads before expect
  uint64_t lastLeads = 0;
  uint64_t anyLeads = 0;

  // Takes the classes of the 64 bytes at i: false, with *unplain, when
  // they are not all ASCII and plain three-byte characters.
  bool Take(const ByteClasses& classes, size_t i, size_t* unplain) {
    const uint64_t leads = classes.plainLeads;
    const uint64_t expected = leads << 1 | leads << 2 | carried;
    const uint64_t unplainBytes =
        (classes.nonAscii & ~(classes.continuations | leads)) | (classes.continuations ^ expected);
    if (unplainBytes != 0) {
      *unplain = i + static_cast<size_t>(__builtin_ctzll(unplainBytes));
      return false;
    }
    anyLeads |= leads;
    lastLeads = leads;
    carried = CarriedContinuations(leads);
    return true;
  }

  // The character start where the plain text reached i.
  size_t End(size_t i, bool* multiByte) const {
    *multiByte = *multiByte || anyLeads != 0;
    return i - CutCharacterBytes(lastLeads);
  }
};

// From i, a character start, past the 64 bytes at a time that hold only
// ASCII and plain three-byte characters: the character start where they
// end, with in *unplain the first byte that they did not show to be well
// formed (size when they reached the last bytes). Sets *multiByte when
// they held a lead.
size_t SkipPlainText(const unsigned char* data, size_t i, size_t size, bool* multiByte,
                     size_t* unplain) {
  *unplain = size;
  PlainText plain;
#if KESTRINE_HAS_AVX2_PATH
  if (UsesAvx2()) {
    while (i + 64 <= size && plain.Take(ClassifyBytesAvx2(data + i), i, unplain))
      i += 64;
    return plain.End(i, multiByte);
  }
#endif
  while (i + 64 <= size && plain.Take(ClassifyBytes(data + i), i, unplain))
    i += 64;
  return plain.End(i, multiByte);
}

#else

// From i, past the ASCII bytes eight at a time: the index of the first
// byte that is not ASCII, or of the last bytes, in *unplain and returned.
size_t SkipPlainText(const unsigned char* data, size_t i, size_t size, bool*, size_t* unplain) {
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0)
      break;
  }
  *unplain = i;
  return i;
}

#endif

// What the UTF-8 check finds of data.
enum class Utf8Finding {
  Utf8,      // well-formed UTF-8 with at least one multi-byte sequence
  SevenBit,  // bytes below 0x80 alone
  Other,
};

Utf8Finding FindUtf8Text(const unsigned char* data, size_t size, bool moreFollows) {
  bool multiByte = false;
  size_t i = 0;
  while (i < size) {
    size_t unplain;
    i = SkipPlainText(data, i, size, &multiByte, &unplain);
    // Character by character past the first byte that was not shown good.
    while (i < size && i <= unplain) {
      if (data[i] < 0x80) {
        ++i;
        continue;
      }
      int length;
      if (DecodeUtf8(data + i, size - i, &length) == kMalformed)  // cut by the sample's end?
        return length == 0 && moreFollows ? Utf8Finding::Utf8 : Utf8Finding::Other;
      multiByte = true;
      i += static_cast<size_t>(length);
    }
  }
  return multiByte ? Utf8Finding::Utf8 : Utf8Finding::SevenBit;
}

}  // namespace

DetectedEncoding DetectFileEncoding(const unsigned char* data, size_t size, bool moreFollows) {
  static const unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
  static const unsigned char kUtf16LeMark[] = {0xFF, 0xFE};
  static const unsigned char kUtf16BeMark[] = {0xFE, 0xFF};
  if (StartsWith(data, size, kUtf8Mark, sizeof kUtf8Mark))
    return {FileEncoding::Utf8, sizeof kUtf8Mark};
  if (StartsWith(data, size, kUtf16LeMark, sizeof kUtf16LeMark))
    return {FileEncoding::Utf16Le, sizeof kUtf16LeMark};
  if (StartsWith(data, size, kUtf16BeMark, sizeof kUtf16BeMark))
    return {FileEncoding::Utf16Be, sizeof kUtf16BeMark};
  const Utf8Finding utf8 = FindUtf8Text(data, size, moreFollows);
  if (utf8 == Utf8Finding::Utf8)
    return {FileEncoding::Utf8, 0};
  // Well-formed UTF-8 without a multi-byte sequence is 7-bit text: ISO-2022-JP
  // by its escapes, never EUC-JP.
  if (utf8 == Utf8Finding::SevenBit)
    return {HoldsJisEscape(data, size) ? FileEncoding::Iso2022Jp : FileEncoding::ShiftJis, 0};
  if (IsEucJpText(data, size, moreFollows))
    return {FileEncoding::EucJp, 0};
  return {FileEncoding::ShiftJis, 0};
}
