#pragma once

#include <cstdint>

// The system's own table of code page 932, one character at a time. The
// build links exactly one implementation: code_page_win32.cpp or
// code_page_posix.cpp. Neither guesses: a byte sequence that is no
// character, and a character that has only a best-fit look-alike in the
// code page, have no form.

// The UTF-16 unit of the code page character bytes[0..length), length 1
// or 2. False when the table has no single unit for it.
bool DecodeSystemShiftJis(const unsigned char* bytes, int length, uint16_t* unit);

// The code page bytes of a UTF-16 unit that is no surrogate: their count,
// 1 or 2, with the bytes in bytes[0..2); 0 when it has no exact form.
int EncodeSystemShiftJis(uint16_t unit, unsigned char* bytes);
