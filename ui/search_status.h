#pragma once

#include <windows.h>

#include "hit_store.h"

// The status line ID_STATUS during and after a search, and the rows that
// come with it: the worker only stores hits and the path it searches; the
// UI thread looks at both every kStatusInterval and shows what is new.

// The path being searched, set by the worker.
extern SearchProgress SearchedPath;

constexpr UINT kStatusInterval = 80;  // milliseconds

// When the search has emptied the results: the clock and the timer start.
void StartSearchStatus(HWND form);
// The search's own time ends: the worker calls it before it shows the
// access log, whose dialog may stay open for long. Any thread.
void StopSearchClock();
// On the timer: new rows, and the counts with the path being searched.
void UpdateSearchStatus(HWND form);
// At the end of the search: the last rows and a summary that stays.
void EndSearchStatus(HWND form);
