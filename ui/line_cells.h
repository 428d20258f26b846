#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>

#include "line_matches.h"
#include "shown_line.h"

// The column "内容" of the results list ID_RESULTS: each row's line as
// shown_line.h shows it for the column's width, read when the list first
// shows the row and kept for the rows seen last, and drawn with the
// search's strings marked.

// The strings and options of the search that made the rows, taken from the
// form's fields when the search empties the list: the fields stay locked
// until it ends.
extern MatchFinder ResultMatches;
void TakeSearchStrings(HWND form);

// The shown line of a row, read within the reading time of a paint: past
// it the text is empty, and the list is drawn again a moment later.
const ShownLine& CellLine(HWND form, int row);

// Forgets the lines read: the worker no longer holds a file open that they
// lie in, or the rows are gone.
void ForgetCellLines();

// The custom draw of the list: the column's cells drawn here, the others
// by the list. The result for the notification.
LRESULT DrawResultCell(HWND form, NMLVCUSTOMDRAW* draw);
