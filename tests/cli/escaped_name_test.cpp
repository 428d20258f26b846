/*
 * Checks how AppendEscapedName makes a Shift-JIS name printable within a number of columns, and
 * that the escapes can be undone. The first test compares text and column count case by case. The
 * second sends names through the function and back through Unescape, which works only if a
 * backslash that looks like an escape is itself escaped.
 */
#include <gtest/gtest.h>

#include <string>

#include "escaped_name.h"

namespace {

struct EscapeCase {
  const char* what;
  std::string name;
  size_t maxColumns;
  std::string printed;
  size_t columns;
};

TEST(EscapedName, ControlBytesLoneLeadBytesAndEscapeLikeBackslashesAreEscaped) {
  // An escape takes four columns: three letters and four escapes make 19. The cut ends the text at
  // the first character that does not fit: in "ab表c" with 3 columns, 表 would need a fourth, and c
  // is left out too although it is narrow enough.
  const EscapeCase cases[] = {
      {"plain", "dir/a.txt", kAnyColumns, "dir/a.txt", 9},
      {"tab, line feed, escape, delete", "a\tb\nc\x1B\x7F", kAnyColumns, "a\\x09b\\x0Ac\\x1B\\x7F",
       19},
      {"NUL cannot be in the text; 0x01 and 0x1F", "\x01\x1F", kAnyColumns, "\\x01\\x1F", 8},
      {"a backslash before x and two upper-case hex digits", "\\x41\\x4g\\xab\\", kAnyColumns,
       "\\x5Cx41\\x4g\\xab\\", 16},
      {"a backslash before an escaped byte stays", "\\\t", kAnyColumns, "\\\\x09", 5},
      {"the trail byte 0x5C of 表 is no backslash", "表x41", kAnyColumns, "表x41", 5},
      {"a lead byte at the end", "a\x82", kAnyColumns, "a\\x82", 5},
      {"a lead byte before a control byte", "\x82\n", kAnyColumns, "\\x82\\x0A", 8},
      {"full-width characters take two columns", "表示", kAnyColumns, "表示", 4},
      {"cut before a character that does not fit", "ab表c", 3, "ab", 2},
      {"cut before an escape that does not fit", "ab\tc", 5, "ab", 2},
      {"an escape that fits", "ab\tc", 6, "ab\\x09", 6},
  };
  for (const EscapeCase& c : cases) {
    // The text starts non-empty to show that the function appends, and that the returned columns
    // count only what it added.
    std::string printed = "<";
    EXPECT_EQ(AppendEscapedName(c.name.c_str(), c.maxColumns, &printed), c.columns) << c.what;
    EXPECT_EQ(printed, "<" + c.printed) << c.what;
  }
}

// What a script does to undo the escapes: every \xHH back to its byte.
std::string Unescape(const std::string& printed) {
  std::string text;
  // Right only for digits that isHex accepts, which are upper case: 1B gives 1 * 16 + 11 = 27.
  const auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (size_t i = 0; i < printed.size(); ++i) {
    if (printed[i] == '\\' && i + 3 < printed.size() && printed[i + 1] == 'x' &&
        isHex(printed[i + 2]) && isHex(printed[i + 3])) {
      text.push_back(static_cast<char>(hex(printed[i + 2]) * 16 + hex(printed[i + 3])));
      // With the loop's own step this passes all four characters, so a decoded backslash is not
      // looked at again: \x5Cx41 gives \x41, not A.
      i += 3;
    } else {
      text.push_back(printed[i]);
    }
  }
  return text;
}

TEST(EscapedName, ReplacingEachEscapeByItsByteGivesTheNameBack) {
  // Unescape goes byte by byte and knows no lead bytes; these names are all ASCII.
  const std::string names[] = {"a\tb", "\\x41", "\\\\x41\\", "\\\x1B[2J\\x1B", "C:\\temp\\new\\x"};
  for (const std::string& name : names) {
    std::string printed;
    AppendEscapedName(name.c_str(), kAnyColumns, &printed);
    EXPECT_EQ(Unescape(printed), name) << printed;
  }
}

}  // namespace
