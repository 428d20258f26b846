#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The results list's rows as text, copied to the clipboard in Unicode
// beside Shift-JIS in the grep format (result_text.h).

// Calls each with every selected row in the list's order; all rows when
// all are selected, without asking the list for each.
void ForEachSelectedRow(HWND list, const std::function<void(int)>& each);

// Ctrl+C: the selected rows, "PATH:LINE:TEXT" each.
void CopySelectedRows(HWND form);
