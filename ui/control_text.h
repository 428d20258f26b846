#pragma once

#include <windows.h>

// Reads the whole text of a control into buffer of capacity bytes. false,
// with buffer empty, when it does not fit: the controls' limits count
// characters where the platform keeps their texts as UTF-16, and a text set
// by a message passes them anyway.
bool ReadControlText(HWND control, char* buffer, int capacity);
