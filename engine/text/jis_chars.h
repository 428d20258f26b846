#pragma once

// The characters of EUC-JP and ISO-2022-JP texts as code page 932 codes.
// Both encode the rows and cells of JIS X 0208, which the codes take by
// arithmetic, and the half-width katakana of JIS X 0201, which are the
// single-byte codes 0xA1-0xDF; a katakana with a voicing mark right after
// it is one character (0xB6DE), as in Shift-JIS. A character of JIS X 0212
// (EUC-JP's 0x8F, ISO-2022-JP's ESC $ ( D) and each byte that begins no
// character is kNoForm, which equals no search character.

#include <cstddef>
#include <cstdint>

#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

// The code page 932 code of row and cell bytes j1, j2 (0x21-0x7E each).
inline int32_t ShiftJisOfJis(unsigned j1, unsigned j2) {
  const unsigned row = j1 - 0x21;  // 0-93
  const unsigned lead = (row >> 1) + (row < 62 ? 0x81 : 0xC1);
  const unsigned trail = (row & 1) != 0 ? j2 + 0x7E : j2 + (j2 < 0x60 ? 0x1F : 0x20);
  return static_cast<int32_t>(lead << 8 | trail);
}

// The row and cell bytes of a double-byte code; false for a code outside
// the 94 rows (the lead bytes 0xF0-0xFC, a trail byte outside 0x40-0xFC
// or 0x7F).
inline bool JisOfShiftJis(int32_t code, unsigned char* j1, unsigned char* j2) {
  const unsigned lead = static_cast<unsigned>(code) >> 8;
  const unsigned trail = static_cast<unsigned>(code) & 0xFF;
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF)) || trail < 0x40 ||
      trail > 0xFC || trail == 0x7F)
    return false;
  const unsigned row = (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 2 + (trail >= 0x9F ? 1 : 0);
  const unsigned cell = trail >= 0x9F ? trail - 0x7E : trail - (trail < 0x80 ? 0x1F : 0x20);
  *j1 = static_cast<unsigned char>(row + 0x21);
  *j2 = static_cast<unsigned char>(cell);
  return true;
}

// A byte of an EUC-JP double-byte character.
inline bool IsEucByte(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

// The EUC-JP character at data[0..size), size at least 1: the bytes it
// takes, its code in *code. 0 when the bytes may end inside it and atEnd is
// false; at the end of the text a cut character is its first byte alone.
// A byte that begins no well-formed character is one of its own.
inline size_t DecodeEucJpChar(const unsigned char* data, size_t size, bool atEnd, int32_t* code) {
  const unsigned char b = data[0];
  *code = kNoForm;
  if (b < 0x80) {
    *code = b;
    return 1;
  }
  const size_t needed = b == 0x8F ? 3 : 2;
  if (b != 0x8E && b != 0x8F && !IsEucByte(b))
    return 1;
  for (size_t k = 1; k < needed; ++k) {
    if (k == size)
      return atEnd ? 1 : 0;
    if (!IsEucByte(data[k]))
      return 1;
  }
  if (b == 0x8F)
    return 3;  // JIS X 0212: no code page form
  if (b != 0x8E) {
    *code = ShiftJisOfJis(b - 0x80u, data[1] - 0x80u);
    return 2;
  }
  if (data[1] > 0xDF)
    return 2;
  *code = data[1];
  if (!IsHalfWidthKatakana(data[1]))
    return 2;
  // A voicing mark, 0x8E 0xDE or 0x8E 0xDF, may follow.
  if (size < 4 && !atEnd && (size == 2 || data[2] == 0x8E))
    return 0;
  if (size >= 4 && data[2] == 0x8E && IsVoicingMark(data[3])) {
    *code = data[1] * 256 + data[3];
    return 4;
  }
  return 2;
}

// The character sets of ISO-2022-JP, as its escape sequences choose them.
enum class JisMode : uint8_t {
  Ascii,       // ESC ( B, and ESC ( J, whose Roman letters are the same codes
  Katakana,    // ESC ( I
  Kanji,       // ESC $ @ and ESC $ B, JIS X 0208
  Supplement,  // ESC $ ( D, JIS X 0212
};

// What DecodeJisUnit found.
enum class JisUnit : uint8_t { Character, Escape };

// The escape sequence at data[0..size), data[0] being ESC: its length, with
// the mode it chooses, or 0 for no sequence that is known. *cut when the
// bytes end inside one that may be.
inline size_t JisEscapeLength(const unsigned char* data, size_t size, JisMode* mode, bool* cut) {
  static const struct {
    unsigned char bytes[3];
    size_t length;
    JisMode mode;
  } kSequences[] = {
      {{'(', 'B', 0}, 3, JisMode::Ascii},    {{'(', 'J', 0}, 3, JisMode::Ascii},
      {{'(', 'I', 0}, 3, JisMode::Katakana}, {{'$', '@', 0}, 3, JisMode::Kanji},
      {{'$', 'B', 0}, 3, JisMode::Kanji},    {{'$', '(', 'D'}, 4, JisMode::Supplement},
  };
  *cut = false;
  for (const auto& sequence : kSequences) {
    size_t k = 1;
    while (k < sequence.length && k < size && data[k] == sequence.bytes[k - 1])
      ++k;
    if (k == sequence.length) {
      *mode = sequence.mode;
      return sequence.length;
    }
    if (k == size)
      *cut = true;
  }
  return 0;
}

// The unit of an ISO-2022-JP text at data[0..size), size at least 1, in
// *mode: an escape sequence, which changes *mode, or a character with its
// code. The bytes it takes, or 0 when they may end inside it and atEnd is
// false (at the end of the text a cut unit is its first byte alone). A line
// feed is a character in every mode and returns to ASCII, so that each line
// begins in ASCII; the other bytes below 0x21, 0x7F and ESC outside a known
// sequence are characters of their own in every mode, and a byte of 0x80
// or above is kNoForm.
inline size_t DecodeJisUnit(const unsigned char* data, size_t size, bool atEnd, JisMode* mode,
                            JisUnit* unit, int32_t* code) {
  const unsigned char b = data[0];
  *unit = JisUnit::Character;
  *code = b;
  if (b == 0x1B) {
    JisMode chosen = *mode;
    bool cut;
    const size_t length = JisEscapeLength(data, size, &chosen, &cut);
    if (length != 0) {
      *unit = JisUnit::Escape;
      *mode = chosen;
      return length;
    }
    return cut && !atEnd ? 0 : 1;
  }
  if (b == '\n')
    *mode = JisMode::Ascii;
  if (b >= 0x80)
    *code = kNoForm;
  if (b < 0x21 || b >= 0x7F || *mode == JisMode::Ascii)
    return 1;
  *code = kNoForm;
  if (*mode == JisMode::Katakana) {
    if (b > 0x5F)
      return 1;
    *code = b + 0x80;
    if (!IsHalfWidthKatakana(static_cast<unsigned char>(*code)))
      return 1;
    if (size == 1)
      return atEnd ? 1 : 0;
    if (data[1] == 0x5E || data[1] == 0x5F) {
      *code = *code * 256 + data[1] + 0x80;
      return 2;
    }
    return 1;
  }
  if (size == 1)
    return atEnd ? 1 : 0;
  if (data[1] < 0x21 || data[1] > 0x7E)
    return 1;
  if (*mode == JisMode::Kanji)
    *code = ShiftJisOfJis(b, data[1]);
  return 2;
}
