#pragma once

#include <windows.h>

// The few list-view requests that the results list and its tests make, each
// one message to the list, or a few.

int ListRowCount(HWND list);
// The first selected row after the row after (-1: from the start); -1 when
// none.
int ListSelectedRow(HWND list, int after = -1);
int ListSelectedCount(HWND list);
bool IsListRowSelected(HWND list, int row);
int ListFocusedRow(HWND list);
// Gives row the states selected and focused, and takes the selection from
// every other row.
void SelectListRow(HWND list, int row);
// Gives row, and only row, the focus, its selection as it was.
void FocusListRow(HWND list, int row);
// Selects or deselects every row, drawn once at the end: an owner-data
// list keeps its selection as ranges, so a million rows take no longer
// than a few.
void SelectAllListRows(HWND list, bool select);
// Scrolls row into view; partly visible is enough.
void ShowListRow(HWND list, int row);
// An owner-data list's number of rows, keeping its scroll position.
void SetListRowCount(HWND list, int count);
