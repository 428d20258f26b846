#pragma once

#include <cstdint>

#include "filter/byte_filter.h"
#include "text/search_options.h"

// Where a match may begin in the bytes of an EUC-JP or ISO-2022-JP file:
// their filters are built from the bytes of each string's folded
// characters in those encodings.

// The filters of EUC-JP and of ISO-2022-JP files; a null one is left out.
struct JisFilters {
  PairFilter* eucJp;
  PairFilter* jis;
};

// Adds the pairs that may begin a lasting match of a string whose first two
// folded characters are the codes first and second (second -1 when the
// string has one character only), as the string's characters are typed:
// the first two bytes of each form of the first character, or for a form
// of one byte that byte and the first byte of each form of the second. In
// ISO-2022-JP an escape sequence may come between two characters, so a
// form of one byte pairs with ESC too.
void AddJisStartPairs(const JisFilters& filters, int32_t first, int32_t second,
                      SearchOptions options);
