#pragma once

#include <cstddef>
#include <cstdint>

// The text of a hit's own line, as the results list shows it in its column
// "内容": read like the preview, from the hit's preview offset.

// With the NUL; a longer line is shown in part (shown_line.h).
constexpr size_t kHitLineTextSize = 256;

// The line index of the hit among the lines that start at its preview
// offset: the offset is the start of the line two above, or of line 1.
inline int HitLineIndex(int64_t lineNumber) {
  return lineNumber > 2 ? 2 : static_cast<int>(lineNumber - 1);
}
