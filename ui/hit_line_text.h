#pragma once

#include <cstddef>
#include <cstdint>

// The text of a hit's own line, as the results list shows it in its column
// "内容" and copies it: read like the preview, from the hit's preview offset.

// With the NUL; longer lines are cut, never inside a double-byte character.
constexpr size_t kHitLineTextSize = 256;

// The line index of the hit among the lines that start at its preview
// offset: the offset is the start of the line two above, or of line 1.
inline int HitLineIndex(int64_t lineNumber) {
  return lineNumber > 2 ? 2 : static_cast<int>(lineNumber - 1);
}

// Takes the hit's line from bytes read at its preview offset, as the
// preview counts lines (each LF ends one): CRs dropped, a tab shown as a
// blank, and the text ends at a NUL byte as the pane's does.
void CutHitLine(const char* bytes, size_t count, int64_t lineNumber,
                char (&text)[kHitLineTextSize]);
