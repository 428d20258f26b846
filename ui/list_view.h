#pragma once

#include <windows.h>

// The few list-view requests that the results list and its tests make, each
// one message to the list.

int ListRowCount(HWND list);
// The first selected row after the row after (-1: from the start); -1 when
// none.
int ListSelectedRow(HWND list, int after = -1);
int ListSelectedCount(HWND list);
bool IsListRowSelected(HWND list, int row);
int ListFocusedRow(HWND list);
// Gives row the states selected and focused (a single-selection list drops
// the old selection by itself).
void SelectListRow(HWND list, int row);
// Scrolls row into view; partly visible is enough.
void ShowListRow(HWND list, int row);
// An owner-data list's number of rows, keeping its scroll position.
void SetListRowCount(HWND list, int count);
