#pragma once

#include <windows.h>

#include "text/search_options.h"

// The stored settings of the main search form on its controls: each load
// sets the controls from the values settings.h reads, each save reads the
// controls and has settings.h store their values. Reads fall back to
// defaults; saves return -1 on failure and 0 otherwise. Nothing here shows a
// message.

// The last search location, ID_LOCATION; the field is left as it is when
// none can be read.
void LoadTarget(HWND form);
int SaveTarget(HWND form);

// The most-recently-used lists of ID_FILETYPES and ID_STRINGS, 20 entries.
// A load replaces the list and the field's text.
void LoadPatternHistory(HWND form);
int SavePatternHistory(HWND form);
void LoadStringHistory(HWND form);
int SaveStringHistory(HWND form);

// The option bits and their controls.
void LoadMode(HWND form);
SearchOptions ReadModeFromForm(HWND form);
