#pragma once

#include <windows.h>

// Process-wide state of the user interface, written on the UI thread during
// start-up (LastFocus, MainWindowClosing and the faces for a new DPI
// excepted) and only read afterwards.

extern HINSTANCE AppInstance;        // every dialog and icon is loaded from it
extern const char* CommandLineText;  // the places given at start
extern HICON SearchFaceIcon;         // the search button's faces at the form's DPI
extern HICON StopFaceIcon;
extern HWND MainWindow;          // the top-level window of class "kestrine"
extern HWND MainForm;            // the main search form, DIALOG_MAIN
extern HWND LastFocus;           // the form's control that last had the focus
extern HMODULE RichEditLibrary;  // RICHED32.DLL, held for DIALOG_LOG
// True while the main window is being destroyed: the form then goes with
// it rather than ending the program itself.
extern bool MainWindowClosing;

// The window message the search job posts to the form as its last act;
// lParam 1 asks for the end of the program.
constexpr UINT WM_SEARCH_DONE = WM_USER + 1;
// The search job's requests to the form's results, sent from the worker:
// empty the list and its hits (the search starts); show the rows stored so
// far; the search has ended (the last rows and the summary).
constexpr UINT WM_CLEAR_RESULTS = WM_USER + 2;
constexpr UINT WM_SYNC_RESULTS = WM_USER + 3;
constexpr UINT WM_END_SEARCH_STATUS = WM_USER + 4;
// Posted to the form by the thread that sorts its rows, when it is done.
constexpr UINT WM_ROWS_SORTED = WM_USER + 10;

// Centres a top-level window over reference (or its parent or owner, or the
// work area) and keeps it inside the work area. Always 0.
int CenterWindow(HWND window, HWND reference);
