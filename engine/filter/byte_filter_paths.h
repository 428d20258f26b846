#pragma once

// The searches behind NextStop, one for each instruction set, each in a
// file of its own; NextStop picks the widest that the processor has and
// CapFilterPath leaves.

#include <cstddef>

#include "filter/byte_filter.h"
#include "filter/filter_avx2.h"

// The widest path that CapFilterPath leaves.
FilterPath WidestFilterPath();

// The group search with SSE2 compares (one byte at a time without SSE2 or
// when capped to the scalar path).
FilterStop StopInGroupsPlain(const PairFilter& filter, const unsigned char* data, size_t i,
                             size_t limit, StopAt what, bool trailLineFeeds, bool leadBefore);

#if KESTRINE_HAS_AVX2_PATH
// The group search with AVX2 nibble lookups, 32 positions at a time.
FilterStop StopInGroupsAvx2(const PairFilter& filter, const unsigned char* data, size_t i,
                            size_t limit, StopAt what, bool trailLineFeeds, bool leadBefore);

// Whether the AVX-512 code runs: the processor has AVX-512 BW and
// CapFilterPath leaves it.
bool UsesAvx512();

// The group search with AVX-512, a group in one vector.
FilterStop StopInGroupsAvx512(const PairFilter& filter, const unsigned char* data, size_t i,
                              size_t limit, StopAt what, bool trailLineFeeds, bool leadBefore);

// With AVX2 and PairsPassingLines, the filter's few masked pairs compared
// exactly, many bytes at a time.
FilterStop StopAtFewPairs(const PairFilter& filter, const unsigned char* data, size_t from,
                          size_t limit, bool trailLineFeeds, bool leadBefore);
#endif
