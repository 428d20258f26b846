#include "file_encoding.h"

#include <cstring>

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

// The index of the first byte from i that is not ASCII, or size: eight
// bytes at a time.
size_t SkipAscii(const unsigned char* data, size_t i, size_t size) {
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0)
      break;
  }
  while (i < size && data[i] < 0x80)
    ++i;
  return i;
}

// Whether the three bytes at p are a character of U+1000-U+CFFF or
// U+E000-U+FFFF, most of Japanese text, whose second byte takes the whole
// continuation range.
bool IsPlainThreeByteChar(const unsigned char* p) {
  return p[0] >= 0xE1 && p[0] <= 0xEF && p[0] != 0xED && (p[1] & 0xC0) == 0x80 &&
         (p[2] & 0xC0) == 0x80;
}

// Whether data is well-formed UTF-8 with at least one multi-byte sequence.
bool IsUtf8Text(const unsigned char* data, size_t size, bool moreFollows) {
  bool multiByte = false;
  size_t i = 0;
  while (i < size) {
    i = SkipAscii(data, i, size);
    while (i + 3 <= size && IsPlainThreeByteChar(data + i)) {
      multiByte = true;
      i += 3;
    }
    if (i == size || data[i] < 0x80)
      continue;
    int length;
    if (DecodeUtf8(data + i, size - i, &length) == kMalformed)
      return length == 0 && moreFollows;  // cut by the end of the sample
    multiByte = true;
    i += static_cast<size_t>(length);
  }
  return multiByte;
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
  if (IsUtf8Text(data, size, moreFollows))
    return {FileEncoding::Utf8, 0};
  return {FileEncoding::ShiftJis, 0};
}
