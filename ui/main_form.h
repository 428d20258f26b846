#pragma once

#include <windows.h>

// The main search form, DIALOG_MAIN: the modeless child of the main window
// that holds the inputs, the search button, the results and the preview.

// 1 while a search job runs; touched on the UI thread only.
extern int SearchRunning;

INT_PTR CALLBACK MainFormProc(HWND form, UINT message, WPARAM wParam, LPARAM lParam);

INT_PTR OnFormCommand(HWND form, WPARAM wParam, LPARAM lParam);

// The form on a monitor of another DPI: its fonts, layout, columns and
// button faces for dpi. The caller sizes it.
void ScaleFormToDpi(HWND form, UINT dpi);

// enable 1 unlocks the inputs for a new search, 0 locks them while one runs.
void EnableInputs(HWND form, int enable);
