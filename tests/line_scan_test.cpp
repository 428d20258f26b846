#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "line_scan.h"

namespace {

// A line scan on line 10 whose last three lines started at 300, 200, 100.
LineScan ScanOnLineTen() {
  LineScan scan{};
  scan.lineNumber = 10;
  scan.lineStart = 300;
  scan.previousLineStart = 200;
  scan.lineStartTwoAbove = 100;
  return scan;
}

TEST(PassLinesTest, KeepsTheLastThreeLineStartsOfARun) {
  struct Case {
    const char* what;
    const char* data;
    size_t from;
    uint64_t lineFeeds;
    int64_t lineStart, previousLineStart, lineStartTwoAbove;
    int32_t lineNumber;
  };
  // data[0] is at file offset 1000.
  const Case cases[] = {
      {"one line feed", "ab\ncd", 0, 1, 1003, 300, 200, 11},
      {"two line feeds", "a\nb\ncd", 0, 2, 1004, 1002, 300, 12},
      {"three line feeds", "\n\n\nx", 0, 3, 1003, 1002, 1001, 13},
      {"five line feeds", "a\nb\nc\nd\ne\nf", 0, 5, 1010, 1008, 1006, 15},
      {"a line feed before the run is not its own", "\nab\ncd", 1, 1, 1004, 300, 200, 11},
      {"a line feed at the run's end", "abc\n", 0, 1, 1004, 300, 200, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineScan scan = ScanOnLineTen();
    const auto* data = reinterpret_cast<const unsigned char*>(c.data);
    const size_t after = PassLines(&scan, data, c.from, std::strlen(c.data), 1000, c.lineFeeds);
    // The result is an index into data while lineStart is a file offset: for "ab\ncd" they are 3
    // and 1003.
    EXPECT_EQ(after, static_cast<size_t>(c.lineStart - 1000));
    EXPECT_EQ(scan.lineStart, c.lineStart);
    EXPECT_EQ(scan.previousLineStart, c.previousLineStart);
    EXPECT_EQ(scan.lineStartTwoAbove, c.lineStartTwoAbove);
    EXPECT_EQ(scan.lineNumber, c.lineNumber);
  }
}

TEST(PassLinesTest, LineNumbersStayAtTheLastOneInsteadOfOverflowing) {
  const auto* data = reinterpret_cast<const unsigned char*>("a\nb\nc\nd\n");
  LineScan scan = ScanOnLineTen();
  // Four more lines would pass the limit by two; the second call then starts at the limit itself.
  scan.lineNumber = INT32_MAX - 2;
  PassLines(&scan, data, 0, 8, 0, 4);
  EXPECT_EQ(scan.lineNumber, INT32_MAX);
  PassLines(&scan, data, 0, 8, 0, 4);
  EXPECT_EQ(scan.lineNumber, INT32_MAX);
}

}  // namespace
