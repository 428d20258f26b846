#include "scan/jis_detection.h"

#include <cstring>

#include "text/jis_chars.h"
#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

bool IsJisText(const unsigned char* data, size_t size) {
  bool escaped = false;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] >= 0x80)
      return false;
    if (data[i] != 0x1B || size - i < 3)
      continue;
    const unsigned char a = data[i + 1];
    const unsigned char b = data[i + 2];
    escaped =
        escaped || (a == '$' && (b == 'B' || b == '@')) || (a == '(' && (b == 'J' || b == 'I'));
  }
  return escaped;
}

namespace {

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

bool IsEucJpText(const unsigned char* data, size_t size, bool moreFollows) {
  const ShiftJisTables& tables = TheShiftJisTables();
  size_t pairs = 0;
  size_t kana = 0;  // of the rows of punctuation, hiragana and katakana
  size_t i = 0;
  while (i < size) {
    const unsigned char b = data[i];
    if (b < 0x80) {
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
