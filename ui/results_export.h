#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "result_text.h"

// The results list's rows as text: copied to the clipboard, in Unicode
// beside Shift-JIS, or saved to a file in the grep format (result_text.h).

// Calls each with every selected row in the list's order; all rows when
// all are selected, without asking the list for each.
void ForEachSelectedRow(HWND list, const std::function<void(int)>& each);

// Ctrl+C and 「行をコピー」: the selected rows, "PATH:LINE:TEXT" each.
void CopySelectedRows(HWND form);

// 「パスをコピー」: the paths of the selected rows, each file once.
void CopySelectedPaths(HWND form);

// Writes every row, in the list's order, to path in textForm (Shift-JIS or
// UTF-8). false, leaving no file, when it cannot be written.
bool SaveResults(HWND form, const char* path, TextForm textForm);

// 「結果を保存...」: the file and its character set, as the user picks
// them in the save dialog (Shift-JIS first), then SaveResults; an error
// when it fails.
void SaveResultsAs(HWND form);
