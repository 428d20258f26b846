#include <gtest/gtest.h>

#include <cstdint>

#include "scan/line_scan.h"
#include "scan/search_run.h"
#include "recording_sink.h"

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

TEST(PassLinesTest, KeepsTheLastThreeLineStarts) {
  struct Case {
    uint64_t lineFeeds;
    // Offsets just past the newest line feeds, newest first. With one line feed only 3 counts:
    // 1000 + 3 is the new start, and the old 300 and 200 move down one place.
    size_t after[3];
    int64_t lineStart, previousLineStart, lineStartTwoAbove;
    int32_t lineNumber;
  };
  // Index 0 is at file offset 1000.
  const Case cases[] = {
      {1, {3, 0, 0}, 1003, 300, 200, 11},
      {2, {9, 4, 0}, 1009, 1004, 300, 12},
      {3, {9, 4, 2}, 1009, 1004, 1002, 13},
      {70, {90, 80, 70}, 1090, 1080, 1070, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineFeeds);
    LineScan scan = ScanOnLineTen();
    PassLines(&scan, 1000, c.lineFeeds, c.after);
    EXPECT_EQ(scan.lineStart, c.lineStart);
    EXPECT_EQ(scan.previousLineStart, c.previousLineStart);
    EXPECT_EQ(scan.lineStartTwoAbove, c.lineStartTwoAbove);
    EXPECT_EQ(scan.lineNumber, c.lineNumber);
  }
}

TEST(LineNumbersTest, CountPastTheLastThirtyTwoBitNumberAndReachTheHit) {
  const size_t after[3] = {8, 6, 4};
  LineScan scan = ScanOnLineTen();
  scan.displayName = scan.path = "big.txt";
  scan.requiredBits = 1;
  scan.lineNumber = INT32_MAX - 2;
  PassLines(&scan, 0, 4, after);
  EXPECT_EQ(scan.lineNumber, int64_t{INT32_MAX} + 2) << "lines passed in bulk";
  StartNextLine(&scan, 10);
  EXPECT_EQ(scan.lineNumber, int64_t{INT32_MAX} + 3) << "one line ended";
  // A count cut to 32 bits would be 0 here and leave the number unchanged.
  PassLines(&scan, 0, uint64_t{1} << 32, after);
  EXPECT_EQ(scan.lineNumber, int64_t{INT32_MAX} + 3 + (int64_t{1} << 32));

  RecordingSink sink;
  SearchRun run(&sink);
  const ScanReports reports(run);
  scan.reports = &reports;
  // Equal to requiredBits, so the line is selected.
  scan.foundBits = 1;
  EXPECT_TRUE(JudgeLine(scan));
  ASSERT_EQ(sink.hits.size(), 1u);
  EXPECT_EQ(sink.hits[0].lineNumber, int64_t{INT32_MAX} + 3 + (int64_t{1} << 32));
}

}  // namespace
