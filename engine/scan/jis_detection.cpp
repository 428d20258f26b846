#include "scan/jis_detection.h"

#include <cstdint>
#include <cstring>

#include "text/jis_chars.h"
#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

namespace {

// Whether data holds only bytes below 0x80, eight at a time.
bool IsSevenBit(const unsigned char* data, size_t size) {
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    high |= word;
  }
  for (; i < size; ++i)
    high |= data[i];
  return (high & 0x8080808080808080u) == 0;
}

// Whether data holds one of the escape sequences that only ISO-2022-JP
// text holds.
bool HoldsJisEscape(const unsigned char* data, size_t size) {
  for (const void* at = std::memchr(data, 0x1B, size); at != nullptr;) {
    const size_t i = static_cast<size_t>(static_cast<const unsigned char*>(at) - data);
    if (size - i >= 3) {
      const unsigned char a = data[i + 1];
      const unsigned char b = data[i + 2];
      if ((a == '$' && (b == 'B' || b == '@')) || (a == '(' && (b == 'J' || b == 'I')))
        return true;
    }
    at = i + 1 < size ? std::memchr(data + i + 1, 0x1B, size - i - 1) : nullptr;
  }
  return false;
}

// The bytes read as Shift-JIS: how many half-width katakana and how many
// double-byte characters.
void CountShiftJisReading(const unsigned char* data, size_t size, size_t* katakana,
                          size_t* doubles) {
  *katakana = 0;
  *doubles = 0;
  for (size_t i = 0; i < size; ++i) {
    if (IsLeadByte(data[i])) {
      ++*doubles;
      ++i;
    } else if (data[i] >= 0xA1 && data[i] <= 0xDF) {
      ++*katakana;
    }
  }
}

}  // namespace

bool IsJisText(const unsigned char* data, size_t size) {
  return HoldsJisEscape(data, size) && IsSevenBit(data, size);
}

bool EndsInsideEucJpChar(const unsigned char* data, size_t size) {
  size_t q = size;
  while (q > 0 && (IsEucByte(data[q - 1]) || data[q - 1] == 0x8E))
    --q;
  if (q > 0 && data[q - 1] == 0x8F)
    --q;
  while (q < size) {
    int32_t code;
    const size_t taken = DecodeEucJpChar(data + q, size - q, false, &code);
    if (taken == 0)
      return true;
    q += taken;
  }
  return false;
}

bool IsEucJpText(const unsigned char* data, size_t size, bool moreFollows) {
  const ShiftJisTables& tables = TheShiftJisTables();
  size_t pairs = 0;
  size_t kana = 0;  // of the rows of punctuation, hiragana and katakana
  size_t i = 0;
  while (i < size) {
    const unsigned char b = data[i];
    if (b < 0x80) {
      // ASCII eight bytes at a time.
      uint64_t word;
      while (i + 8 <= size && (std::memcpy(&word, data + i, sizeof word), true) &&
             (word & 0x8080808080808080u) == 0)
        i += 8;
      if (i < size && data[i] < 0x80)
        ++i;
      continue;
    }
    if (b != 0x8E && b != 0x8F && !IsEucByte(b))
      return false;
    const size_t length = b == 0x8F ? 3 : 2;
    if (size - i < length) {
      for (size_t k = i + 1; k < size; ++k)
        if (!IsEucByte(data[k]))
          return false;
      if (!moreFollows)
        return false;
      break;  // cut by the end of the sample
    }
    for (size_t k = 1; k < length; ++k)
      if (!IsEucByte(data[i + k]))
        return false;
    if (b == 0x8E && data[i + 1] > 0xDF)
      return false;
    if (IsEucByte(b)) {
      if (tables.toUnicode[ShiftJisOfJis(b - 0x80u, data[i + 1] - 0x80u)] == kNoForm)
        return false;
      ++pairs;
      kana += b == 0xA1 || b == 0xA4 || b == 0xA5;
    }
    i += length;
  }
  if (pairs < static_cast<size_t>(kEnoughEucJpPairs) || kana * kKanaShare < pairs)
    return false;
  size_t katakana, doubles;
  CountShiftJisReading(data, size, &katakana, &doubles);
  return katakana > doubles;
}
