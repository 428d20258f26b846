#pragma once

#include <cstdint>

// Code page 932 and Unicode, each to the other, by the system's table
// (system_shift_jis.h) with no look-alikes: a character converts only when
// it comes back unchanged, so U+00A5 has no code page form, while
// the NEC and IBM codes of one character (0xED40 and 0xFA5C, 纊) both give
// U+7E8A, which gives 0xFA5C. The single bytes 0x80, 0xA0 and 0xFD-0xFF are
// no characters here, whatever a system's table makes of them. Beside the
// system's table, the JIS forms of seven characters (U+301C 〜 and others)
// give the codes of their Windows forms; the codes give the Windows forms.
//
// Codes are the character codes of the scanners: a single byte b is b, a
// double-byte character is lead byte x 256 + trail byte.

// In the tables: a code or a code point with no form on the other side.
constexpr uint16_t kNoForm = 0xFFFF;

struct ShiftJisTables {
  ShiftJisTables();
  uint16_t fromUnicode[0x10000];  // the code of each UTF-16 unit, or kNoForm
  uint16_t toUnicode[0x10000];    // the unit of each code, or kNoForm
};

// Built at the first call, on whichever thread makes it; read-only after.
const ShiftJisTables& TheShiftJisTables();

// The code of a Unicode code point, or kNoForm (above U+FFFF too).
inline int32_t ShiftJisFromUnicode(uint32_t codePoint) {
  return codePoint < 0x10000 ? TheShiftJisTables().fromUnicode[codePoint] : kNoForm;
}

// The JIS form of the character of code, such as U+301C for 0x8160, whose
// Windows form U+FF5E the tables give; kNoForm for a code without one.
uint16_t JisFormOf(int32_t code);

// The code of a JIS form, such as 0x8160 for U+301C; kNoForm for a code
// point that is none.
int32_t CodeOfJisForm(uint32_t codePoint);

// A character of a search string, as it meets a Unicode file: the code of
// its Unicode form, or kNoFileForm when it has none. A half-width katakana
// with its voicing mark (0xB6DE) keeps its code.
int32_t ShiftJisThroughUnicode(int32_t code);

// A search character that equals no character of a Unicode file, whose
// characters without a form are kNoForm.
constexpr int32_t kNoFileForm = 0x10000;
