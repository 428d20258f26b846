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

// The layout arithmetic, apart from any window so that it can be checked.

constexpr size_t kMessageTextSize = 1024;

// Formats into buffer of size bytes, always NUL-terminated, cutting what does
// not fit. Returns the length of the text kept.
size_t FormatBoxText(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 3, 0)));

struct BoxTextExtent {
  int columns;  // of the longest line; a double-byte character is two
  int lines;    // LFs + 1
};

// Columns and lines of a text: TAB moves to the next multiple of 4, a
// single-byte LF ends a line, every other byte is one column.
BoxTextExtent MeasureBoxText(const char* text);

// Number of buttons of the set in style & 0xF (0 for the sets 6 to 15).
int BoxButtonCount(UINT style);

// Whether style & 0xF0 names one of the four icons.
bool BoxHasIcon(UINT style);

struct BoxSize {
  int width;
  int height;
};

// Client size of a box for a character cell of cw x ch pixels.
BoxSize ComputeBoxClientSize(int cw, int ch, BoxTextExtent extent, bool has_icon,
                             int button_count);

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
