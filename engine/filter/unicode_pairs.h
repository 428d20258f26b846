#pragma once

#include <cstdint>

#include "filter/byte_filter.h"
#include "text/search_options.h"

// Where a match may begin in the bytes of a UTF-8 or UTF-16 file: the byte
// filters of such files are built from the Unicode forms of each string's
// folded characters.

// One character of a Unicode file that folds to a given code: one UTF-16
// unit, or two for a half-width katakana with its voicing mark.
struct UnicodeForm {
  uint16_t units[2];
  int count;
};
constexpr int kMaxUnicodeForms = 16;

// Every character of a Unicode file whose code page form folds to code
// under options; the count. A code with no such character has none.
int UnicodeFormsOf(int32_t code, SearchOptions options, UnicodeForm* forms);

// The filters of UTF-8 files and of UTF-16 files in either byte order; a
// null one is left out.
struct UnicodeFilters {
  PairFilter* utf8;
  PairFilter* utf16;
};

// Adds the pairs that may begin a lasting match of a string whose first two
// folded characters are first and second (second -1 when the string has
// one character only). In UTF-16 the pair is the low bytes of the first
// character's first unit and of the unit after it: its second unit (a
// half-width katakana's voicing mark), else the first unit of each form of
// the second character. In UTF-8 a one-byte first character pairs with the
// first byte of each form of the second; a longer one is keyed on its own
// last two bytes, so that a pair of a three-byte character stops one byte
// after the character's start.
void AddUnicodeStartPairs(const UnicodeFilters& filters, int32_t first, int32_t second,
                          SearchOptions options);
