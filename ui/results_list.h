#pragma once

#include <windows.h>

#include <commctrl.h>

#include "hit_store.h"

// The results list ID_RESULTS of the main search form: a row per hit, read
// from the form's hit store by the owner-data list in the order of
// results_sort.h; the row that gets the focus is shown in the preview pane
// (preview_pane.h).

// The row last shown in the preview; -1 when none.
extern int LastPreviewRow;

// The hits of the last search, in walk order.
extern HitStore ResultHits;

// The columns, by their subitems: file, line, location, the line's text
// and its file's encoding, shown in the order file, line, text, encoding,
// location.
constexpr int kNameColumn = 0;
constexpr int kLineColumn = 1;
constexpr int kPathColumn = 2;
constexpr int kLineTextColumn = 3;
constexpr int kEncodingColumn = 4;

// Inserts the columns at their widths for the form's DPI and gives the
// list its full-row selection.
void SetupResultColumns(HWND form);

// The columns' widths, as the user left them, from one DPI to another.
void ScaleResultColumns(HWND form, UINT fromDpi, UINT toDpi);

// Stores a hit; the list shows it at its next SyncResultRows. Called on the
// search worker thread. false when the store is full.
bool AddHit(const Hit& hit);

// Gives the list as many rows as the store holds. UI thread.
void SyncResultRows(HWND form);

// A search begins: the rows go, the search's order comes back, and the
// strings it marks are taken from the form's fields. UI thread.
void BeginResults(HWND form);

// Empties the list, then the store. UI thread, while no search adds hits.
void ClearResultRows(HWND form);

// The stored hit that a row shows, or nullptr.
const StoredHit* RowHit(int row);

// Reads the lines' texts again as the rows are shown: the worker no longer
// holds a file open that they lie in.
void RereadResultLines(HWND form);

// The form's timer for the rows whose lines a slow paint left unread: on
// it, RetryResultLines draws the list again.
constexpr UINT_PTR kLineRetryTimer = 2;
void RetryResultLines(HWND form);

// The list's notifications: the rows' texts and the custom draw of their
// lines, the row that typed letters find, J and K move the selection from
// the focused row, Ctrl+A selects every row, Ctrl+C copies the selected
// rows, a row that gets the focus shows its preview, a click on a header
// sorts by its column, Enter and a double click open the editor at the
// focused or clicked row. 1 when handled.
int OnResultsNotify(HWND form, int controlId, const NMHDR* notification);
