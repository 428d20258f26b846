#pragma once

#include <cstddef>
#include <string>

// Names and paths as kestrine-grep prints them, so that no name can forge
// an output line or reach the terminal as a control sequence. Of the
// Shift-JIS text, a control byte (0x00-0x1F, 0x7F) and a lead byte with no
// trail byte after it are written \xHH (two upper-case hex digits), and so
// is a single-byte backslash followed by x and two upper-case hex digits
// (\x5C). Replacing every \xHH by its byte gives the text back.

// Appends the escaped form of the NUL-terminated text to *out, as far as it
// fits into maxColumns columns (a double-byte character takes two, an
// escape four); no character or escape is cut. Returns the columns taken.
size_t AppendEscapedName(const char* text, size_t maxColumns, std::string* out);

constexpr size_t kAnyColumns = static_cast<size_t>(-1);
