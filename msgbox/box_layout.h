// The layout arithmetic of the message box, apart from any window so that it
// can be checked and fuzzed on every platform.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "text/shift_jis.h"

// mingw formats with its C99 printf family and names its checks so.
#ifdef __MINGW_PRINTF_FORMAT
#define KESTRINE_BOX_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define KESTRINE_BOX_PRINTF_FORMAT printf
#endif

constexpr size_t kMessageTextSize = 1024;

// Formats into buffer of size bytes, always NUL-terminated, cutting what does
// not fit. Returns the length of the text kept.
size_t FormatBoxText(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(KESTRINE_BOX_PRINTF_FORMAT, 3, 0)));

struct BoxTextExtent {
  int columns;  // of the longest line; a double-byte character is two
  int lines;    // LFs + 1
};

// Columns and lines of a text: TAB moves to the next multiple of 4, a
// single-byte LF ends a line, every other byte is one column.
BoxTextExtent MeasureBoxText(const char* text);

struct BoxSize {
  int width;
  int height;
};

// The box's lengths are given in pixels at 96 DPI and drawn at the DPI of
// the box's monitor: pixels at dpi, rounded to the nearest.
constexpr int kBoxBaseDpi = 96;
inline int BoxLength(int pixels, int dpi) { return (pixels * dpi + kBoxBaseDpi / 2) / kBoxBaseDpi; }

// Client size of a box at dpi for a character cell of cw x ch pixels.
BoxSize ComputeBoxClientSize(int cw, int ch, BoxTextExtent extent, bool hasIcon, int buttonCount,
                             int dpi);

// Left edge of the text, leaving room for the icon when there is one.
inline int BoxTextLeft(bool hasIcon, int dpi) { return BoxLength(hasIcon ? 62 : 20, dpi); }

// A button is nine cells wide plus 20 pixels, with 10 pixels between two.
inline int BoxButtonWidth(int cw, int dpi) { return 9 * cw + BoxLength(20, dpi); }
inline int BoxButtonPitch(int cw, int dpi) { return BoxButtonWidth(cw, dpi) + BoxLength(10, dpi); }

struct BoxTextRun {
  const char* bytes;
  int length;
  int column;
  int line;
};

// Cuts the text into the runs between single-byte LFs and TABs, each with the
// column and line at which it starts. Inside a run every byte is one column.
// A trail byte is never a separator, even when it looks like a lead byte.
template <typename Visit>
void ForEachBoxTextRun(const char* text, Visit visit) {
  const char* run = text;
  int column = 0;
  int line = 0;
  bool trail = false;
  const char* p = text;
  for (; *p != '\0'; ++p) {
    unsigned char byte = static_cast<unsigned char>(*p);
    if (trail) {
      trail = false;
      continue;
    }
    if (IsLeadByte(byte)) {
      trail = true;
      continue;
    }
    if (byte != '\n' && byte != '\t')
      continue;
    int length = static_cast<int>(p - run);
    visit(BoxTextRun{run, length, column, line});
    if (byte == '\n') {
      column = 0;
      ++line;
    } else {
      int end = column + length;
      column = end + 4 - end % 4;
    }
    run = p + 1;
  }
  visit(BoxTextRun{run, static_cast<int>(p - run), column, line});
}
