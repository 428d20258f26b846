#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hit_store.h"

// The order of the results list's rows: the search's own, or sorted by one
// of its columns. The store keeps the hits as the search gave them; a
// sorted list shows them through an index of hit numbers.

enum class SortKey { None, Name, Line, Path };

// Of the hits [0, count) of the store, the hit numbers in the order of key,
// ascending or descending; hits that the key holds equal keep the search's
// order, either way. Names and paths compare by their bytes with the
// single-byte letters of both cases as one, then as they are; line numbers
// by their values.
std::vector<uint32_t> SortedHits(const HitStore& hits, size_t count, SortKey key, bool descending);

// Compares two Shift-JIS texts as the sort compares names and paths:
// negative, 0 or positive.
int CompareSortTexts(const char* a, const char* b);

// For each hit number of order, its row: the inverse of order.
std::vector<uint32_t> RowsOfHits(const std::vector<uint32_t>& order);
