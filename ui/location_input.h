#pragma once

#include <windows.h>

#include <shellapi.h>

// The ways places come into the location field ID_LOCATION besides typing:
// the command line, files dropped on the form and the folder browser. Each
// place goes in within double quotes, one blank between places, and a place
// that would take the field past its limit is refused with a warning.

// Replaces the field with the command line's places, each normalised where
// it exists. 0, or -1 after a warning with the field untouched.
int SetLocationFromCommandLine(HWND form, const char* text);

// Appends the dropped names and releases the drop. 0, or -1 after a warning
// with the field untouched: none of the names is added then.
int AppendDroppedPaths(HWND form, HDROP drop);

// The browse button: appends the folder picked in the folder browser,
// which opens at BrowseStartFolder.
void BrowseIntoLocation(HWND form);

// Where the folder browser opens: the last place of the field that names
// a folder, or the folder of a file; else the folder picked last; else
// nowhere (the desktop), with folder empty.
void BrowseStartFolder(HWND form, char (&folder)[MAX_PATH]);

// Runs the folder browser; 0 with the folder in path (260 bytes) when one
// was picked, -1 when the user cancelled.
int BrowseForFolder(HWND owner, const char* title, const char* initialSelection, char* path);

int CALLBACK BrowseCallback(HWND browser, UINT event, LPARAM eventData, LPARAM callerData);
