#pragma once

#include <windows.h>

// The main window's place and size, kept beside the other settings as the
// value "WindowRect": its left, top, right and bottom edges, four 32-bit
// numbers (REG_BINARY, 16 bytes). Settings from before it have no such value.

// false when nothing usable is stored: no value, another size or type, or
// an empty rectangle.
bool LoadWindowRect(RECT* rect);
int SaveWindowRect(const RECT& rect);
