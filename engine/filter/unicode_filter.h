#pragma once

#include <cstddef>

#include "filter/byte_filter.h"

// The filter stops of UTF-8 and UTF-16 files, where no line feed is a trail
// byte, so that every line feed found before a stop is passed in bulk.

// As NextStop without trail line feeds, for a UTF-8 file: a filter of one
// pair, such as a kanji's last two bytes, is compared exactly.
FilterStop NextUtf8Stop(const PairFilter& filter, const unsigned char* data, size_t from,
                        size_t limit, StopAt what);

// The stops of a UTF-16 file, taken unit by unit. Its pairs are the low
// bytes of two units in a row: an ASCII string's units share the high byte
// 0x00 with most of the text, while their low bytes are as rare as the
// letters themselves. Its line feeds are the units 0x000A.
//
// The first unit start u in [from, limit) where what stops the scan, or
// limit: the units start at even distances from unitStart (<= from); a pair
// stops the scan at u when the filter holds the low bytes of the unit at u
// and of the unit after it. The bytes read run to data[limit + 2]. With
// PairsPassingLines, afterLastLineFeeds gives the index after each passed
// line feed unit.
FilterStop NextUnitStop(const PairFilter& filter, const unsigned char* data, size_t from,
                        size_t limit, StopAt what, bool bigEndian, size_t unitStart);
