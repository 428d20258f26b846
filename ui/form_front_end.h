#pragma once

#include <windows.h>

#include "scan/search_run.h"

// The run of the form's search: the UI thread asks it to stop and reads the
// stop for the summary; the search worker runs it.
extern SearchRun FormSearchRun;

// Runs one search job of FormSearchRun with the form as its front end.
// Called on the search worker thread: every control is reached by a message
// that the UI thread carries out while the worker waits.
void RunFormSearch(HWND form);
