#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "line_matches.h"

// The text by which the results list's column "内容" and the preview show
// the line of a hit, with the matched strings marked in it.

// How a place shows a line.
struct LineShape {
  size_t visible;     // about how many bytes of text the place shows at once
  size_t capacity;    // the most bytes of the text
  bool binary;        // a binary search's line: every control byte shown
  bool tabsAsBlanks;  // a tab shown as a blank (the list draws no tabs)
};

struct ShownLine {
  std::string text;
  std::vector<TextSpan> marks;  // what matched, in text: in order, apart
  bool endsAtNul = false;       // a text line's NUL ended it
};

// The ellipsis that stands for the text left out, at either end.
constexpr char kEllipsis[] = "…";
constexpr size_t kEllipsisSize = sizeof kEllipsis - 1;

// Shows a line of Shift-JIS text, bytes[0, size) without its line end,
// complete when the line ends there rather than going on past size. The
// text starts at the line's start, unless the first match would end past
// what the place shows at once: then a little before that match, after
// 「…」. It is never cut inside a character, and ends with 「…」 when it
// stops before the line's end.
//
// A text line drops its CRs and ends at a NUL byte, as the preview pane
// shows it. A binary line shows each control byte (0x00-0x1F, 0x7F) as ^
// and a letter (^@ for 0x00, ^I for a tab, ^? for 0x7F), and a lead byte
// with no trail byte after it as 「・」.
ShownLine ShowLine(const char* bytes, size_t size, bool complete, const MatchFinder& finder,
                   bool throughUnicode, const LineShape& shape);
