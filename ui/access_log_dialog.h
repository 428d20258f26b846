#pragma once

#include <windows.h>

#include "scan/access_log.h"

// DIALOG_LOG: the paths a search could not access, read-only, until OK.

// Sounds the warning beep and runs the dialog modally over owner, showing
// the entries of log, each followed by CR LF. Called on the search worker
// thread; RICHED32.DLL must be loaded.
void ShowAccessLog(HWND owner, const AccessLog& log);

// Its WM_INITDIALOG takes the text to show as lParam. Only OK ends it: Esc,
// IDCANCEL and the caption's close do nothing.
INT_PTR CALLBACK AccessLogDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
