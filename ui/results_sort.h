#pragma once

#include <windows.h>

#include <cstddef>

#include "row_order.h"

// The order in which the results list ID_RESULTS shows the hits: the
// search's own until a column's header is clicked, which sorts by that
// column, and again the other way. The sort runs on a thread of its own,
// so that the window answers meanwhile; the rows change when it is done,
// the selected and the focused hits staying selected and focused.

// The hit that a row shows, and the row that shows a hit.
size_t HitOfRow(size_t row);
size_t RowOfHit(size_t hit);

// The key of a column of the list (0 file, 1 line, 2 location); None for
// one that does not sort.
SortKey ColumnSortKey(int column);

// Sorts by key, the other way when the rows are sorted by key already.
// Nothing while a search runs or a sort is under way.
void SortRowsBy(HWND form, SortKey key);

// On WM_ROWS_SORTED: shows the rows in the new order.
void TakeSortedRows(HWND form);

// Back to the search's order, without a mark on the headers; first waits
// for a sort under way, which reads the hits that are about to go.
void ForgetRowOrder(HWND form);
