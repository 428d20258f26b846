#pragma once

#include <windows.h>

#include <string>

// The texts of windows and controls as the tests read and set them: ANSI,
// i.e. the Shift-JIS bytes, of any length.
//
// WindowText and ControlText send WM_GETTEXT, which waits for the window's
// thread to answer: call them on that thread, or from another one while it
// pumps (a modal loop does). AnsweredWindowText is for windows whose thread
// may itself be waiting for the caller.

std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);

// The text, or "" when the window's thread does not answer within timeoutMs.
// Not GetWindowTextA nor WindowText: their message would wait for ever on a
// thread that waits for this one.
std::string AnsweredWindowText(HWND window, UINT timeoutMs);

// Sets a window's or control's text with WM_SETTEXT.
void SetText(HWND window, const std::string& text);
void SetControlText(HWND dialog, int id, const std::string& text);

// The font a control draws its text in, and the cell of a fixed-pitch font:
// the extent of its "A".
HFONT FontOf(HWND window);
SIZE FontCell(HFONT font);
