/*
 * Cuts formatted text to its buffer, measures it in character cells and turns that extent into the
 * box's client size in pixels.
 */
#include "box_layout.h"

#include <algorithm>

size_t FormatBoxText(char* buffer, size_t size, const char* format, va_list args) {
  if (size == 0)
    return 0;
  int written = vsnprintf(buffer, size, format, args);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // vsnprintf returns the uncut length: 2000 characters for a 1024-byte buffer leave 1023.
  return std::min(static_cast<size_t>(written), size - 1);
}

BoxTextExtent MeasureBoxText(const char* text) {
  BoxTextExtent extent = {0, 0};
  ForEachBoxTextRun(text, [&](const BoxTextRun& run) {
    extent.columns = std::max(extent.columns, run.column + run.length);
    // The last run is visited even when empty, so empty text has one line.
    extent.lines = run.line + 1;
  });
  return extent;
}

BoxSize ComputeBoxClientSize(int cw, int ch, BoxTextExtent extent, bool hasIcon, int buttonCount,
                             int dpi) {
  int textWidth = BoxTextLeft(hasIcon, dpi) + cw * extent.columns + BoxLength(10, dpi);
  int rowWidth = buttonCount * BoxButtonPitch(cw, dpi) + BoxLength(10, dpi);
  int textHeight = std::max(ch * extent.lines + BoxLength(20, dpi), BoxLength(52, dpi));
  int height = buttonCount > 0 ? textHeight + ch + BoxLength(20, dpi) : textHeight;
  return BoxSize{std::max(textWidth, rowWidth), height};
}
