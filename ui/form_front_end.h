#pragma once

#include <windows.h>

// Runs one search job with the form as its front end. Called on the search
// worker thread: every control is reached by a message that the UI thread
// carries out while the worker waits.
void RunFormSearch(HWND form);
