// The system's own message box: laid out from its text, drawn with a
// fixed-pitch Shift-JIS font, with Japanese button captions. It accepts the
// button-set and icon values of the platform's MB_ styles and returns the
// IDOK..IDNO identifier of the button pressed, or -1 when it cannot be shown.
#pragma once

// <cstdio> first: it chooses mingw's C99 printf family, which formats the
// texts, and names in __MINGW_PRINTF_FORMAT the checks that match it.
#include <cstdarg>
#include <cstdio>

#include <windows.h>

#include "box_layout.h"

// Remembers the module instance with which boxes and their buttons are made.
void SetMessageBoxInstance(HINSTANCE instance);

// Shows the box modally on the calling thread. text is Shift-JIS, lines
// separated by LF, tabs allowed; both texts must live until it returns.
int RunMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// Format with the printf conventions into a 1024-byte text (a longer one is
// cut) and show it with the caption "Error", "Warning" or "Information".
int ShowError(HWND owner, const char* format, ...)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));
int ShowWarning(HWND owner, const char* format, ...)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));
int ShowInformation(HWND owner, const char* format, ...)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));

// The placement rules that need the platform's types; the arithmetic of the
// layout is in box_layout.h.

// Number of buttons of the set in style & 0xF (0 for the sets 6 to 15).
int BoxButtonCount(UINT style);

// Whether style & 0xF0 names one of the four icons.
bool BoxHasIcon(UINT style);

struct BoxFrame {
  int x;
  int y;
  int width;
  int height;
};

// Places a window of width x height: cut to the work area, centred over
// around (the work area itself when there is no visible owner), or with its
// corner 30 pixels above and left of *cursor when the owner is minimised;
// then moved into the work area.
BoxFrame PlaceBoxFrame(int width, int height, const RECT& work, const RECT& around,
                       const POINT* cursor);
