// The message box's layout on any text: FormatBoxText keeps what fits of a
// text in an exact heap buffer of any size, always NUL-terminated;
// MeasureBoxText agrees with a plain count of columns and lines; and the
// client size follows from them for any character cell of a real font at
// any DPI.

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "box_layout.h"
#include "fuzz_support.h"

namespace {

size_t Format(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

size_t Format(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const size_t length = FormatBoxText(buffer, size, format, args);
  va_end(args);
  return length;
}

// Columns and lines by the rules, counted byte by byte.
BoxTextExtent CountColumnsAndLines(const std::string& text) {
  BoxTextExtent extent = {0, 1};
  int column = 0;
  bool trail = false;
  for (char byte : text) {
    const unsigned char b = static_cast<unsigned char>(byte);
    const bool single = !trail && !IsLeadByte(b);
    trail = !trail && IsLeadByte(b);
    if (single && b == '\n') {
      extent.columns = std::max(extent.columns, column);
      column = 0;
      ++extent.lines;
    } else if (single && b == '\t') {
      column += 4 - column % 4;
    } else {
      ++column;
    }
  }
  extent.columns = std::max(extent.columns, column);
  return extent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const size_t bufferSize = input.Byte() | (input.Byte() & 0x07) << 8;  // 0 to 2047
  const int cw = input.Byte() % 64;
  const int ch = input.Byte() % 64;
  const uint8_t look = input.Byte();
  const int dpi = 48 + 4 * input.Byte();  // 50 % to 1100 %
  const std::string text = UpToNul(input.Rest());

  char* buffer = static_cast<char*>(std::malloc(bufferSize == 0 ? 1 : bufferSize));
  const size_t kept = Format(buffer, bufferSize, "%s", text.c_str());
  if (bufferSize == 0) {
    FUZZ_CHECK(kept == 0);
  } else {
    FUZZ_CHECK(kept == std::min(text.size(), bufferSize - 1));
    FUZZ_CHECK(std::strlen(buffer) == kept);
    FUZZ_CHECK(std::memcmp(buffer, text.data(), kept) == 0);
  }
  std::free(buffer);

  const BoxTextExtent extent = MeasureBoxText(text.c_str());
  const BoxTextExtent counted = CountColumnsAndLines(text);
  FUZZ_CHECK(extent.columns == counted.columns && extent.lines == counted.lines);

  const bool icon = (look & 1) != 0;
  const int buttons = (look >> 1) % 4;
  const BoxSize box = ComputeBoxClientSize(cw, ch, extent, icon, buttons, dpi);
  FUZZ_CHECK(box.width >= BoxTextLeft(icon, dpi) + cw * extent.columns + BoxLength(10, dpi));
  FUZZ_CHECK(box.width >= buttons * BoxButtonPitch(cw, dpi) + BoxLength(10, dpi));
  const int textHeight = std::max(ch * extent.lines + BoxLength(20, dpi), BoxLength(52, dpi));
  FUZZ_CHECK(box.height == (buttons > 0 ? textHeight + ch + BoxLength(20, dpi) : textHeight));
  return 0;
}
