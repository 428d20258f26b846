#include "box_layout.h"

#include <algorithm>

size_t FormatBoxText(char* buffer, size_t size, const char* format, va_list args) {
  if (size == 0) return 0;
  int written = vsnprintf(buffer, size, format, args);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return std::min(static_cast<size_t>(written), size - 1);
}

BoxTextExtent MeasureBoxText(const char* text) {
  BoxTextExtent extent = {0, 0};
  ForEachBoxTextRun(text, [&](const BoxTextRun& run) {
    extent.columns = std::max(extent.columns, run.column + run.length);
    extent.lines = run.line + 1;
  });
  return extent;
}

BoxSize ComputeBoxClientSize(int cw, int ch, BoxTextExtent extent, bool has_icon,
                             int button_count) {
  int text_width = BoxTextLeft(has_icon) + cw * extent.columns + 10;
  int row_width = button_count * BoxButtonPitch(cw) + 10;
  int text_height = std::max(ch * extent.lines + 20, 52);
  int height = button_count > 0 ? text_height + ch + 20 : text_height;
  return BoxSize{std::max(text_width, row_width), height};
}
