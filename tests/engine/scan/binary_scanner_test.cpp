/*
 * Runs the binary scanner over small files and checks which lines it reports. The fixture writes
 * the bytes to a file and scans it through the shared helpers, while the tests for stopping and
 * for a missing file call ScanBinaryFile directly, because they need the run itself. One test uses
 * the text scanner as the reference for plain ASCII.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "access_log_entries.h"
#include "fixture.h"
#include "scan_helpers.h"
#include "scan/search_run.h"

namespace {

class BinaryScannerTest : public ::testing::Test {
 protected:
  std::vector<int32_t> ScanLines(const std::string& content,
                                 const std::vector<std::string>& strings,
                                 SearchOptions options = 0) {
    const std::string path = folder.WriteFile("case.bin", content);
    return ScanForLines(ScanBinaryFile, options, path, strings);
  }

  TempFolder folder;
};

using LineList = std::vector<int32_t>;

TEST_F(BinaryScannerTest, MatchesRawBytesByLine) {
  const SearchOptions noFolding = 0;
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> strings;
    SearchOptions options;
    LineList lines;
  };
  // On a mismatch the failing byte is tried as a new first byte, with no step further back. In
  // "aab" the second a starts "ab" afresh, so it is found. In "aaab" the third a fails against b
  // and counts as a first a, then b fails against the second a, so "aab" is missed. Contents with
  // NUL bytes are given a length, as a plain literal would end at the first NUL.
  const Case cases[] = {
      {"no case folding", "ABC\nabc\n", {"abc"}, noFolding, {2}},
      {"no width folding", "a\nａ\n", {"ａ"}, noFolding, {2}},
      {"case bit has no effect", "ABC\n", {"abc"}, MODE_MATCH_CASE | MODE_MATCH_WIDTH, {}},
      {"bytes across two characters", "\x82\xA0\x82\xA0\n", {"\xA0\x82"}, 0, {1}},
      {"every 0x0A ends a line", "\x82\nabc", {"abc"}, 0, {2}},
      {"no line feed", "xxabc", {"abc"}, 0, {1}},
      {"restart finds ab in aab", "aab", {"ab"}, 0, {1}},
      {"restart misses aab in aaab", "aaab", {"aab"}, 0, {}},
      {"AND", "abc\nxyz\nxyzabc\n", {"abc", "xyz"}, 0, {3}},
      {"OR", "abc\nxyz\nnone\n", {"abc", "xyz"}, MODE_ANY, {1, 2}},
      {"an empty string is found on every line holding a byte", "a\n\nb", {""}, 0, {1, 2, 3}},
      {"the empty last line holds no byte", "a\n", {""}, 0, {1}},
      {"NUL bytes do not carry an empty string on", std::string("\0\0\n\0", 4), {""}, 0, {1, 2}},
      {"NUL bytes in the file", std::string("a\0b\n", 4), {"b"}, 0, {1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScanLines(c.content, c.strings, c.options), c.lines) << c.what;
}

TEST_F(BinaryScannerTest, ReportsTheSameHitsAsTheTextScannerForAscii) {
  // A fixed seed gives the same content on each run, so a failure can be repeated.
  std::mt19937 random(20261220);
  std::string content;
  for (int i = 0; i < 20000; ++i) {
    const int pick = random() % 12;
    // One pick in twelve ends the line, and the rest spread over a to d. With so few letters,
    // partial matches and restarts are frequent.
    content += pick == 0 ? '\n' : static_cast<char>('a' + pick % 4);
  }
  const std::string path = folder.WriteFile("ascii.txt", content);
  // The text scanner folds case and width unless told not to, and the binary scanner ignores both
  // bits, so only with them set can the two agree.
  const SearchOptions exact = MODE_MATCH_CASE | MODE_MATCH_WIDTH;
  for (const std::vector<std::string>& strings :
       {std::vector<std::string>{"abc"}, {"aab", "cd"}, {"ddd", "ab", "ba"}}) {
    for (const SearchOptions any : {0, MODE_ANY}) {
      const auto text = ScanForHits(ScanTextFile, exact | any, path, strings);
      const auto binary = ScanForHits(ScanBinaryFile, exact | any, path, strings);
      // Without this, two scanners that found nothing would pass as equal.
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(binary, text) << strings[0] << " " << any;
    }
  }
}

TEST_F(BinaryScannerTest, StopEndsTheScanAfterTheHitThatSawIt) {
  const std::string path = folder.WriteFile("stop.bin", "abc\nabc\nabc\n");
  RecordingSink sink;
  SearchRun run(&sink);
  // The callback needs the run and the run needs the sink, so the callback is set once both exist.
  // All three lines match, and only the first is reported.
  sink.onHit = [&run](const RecordedHit&) { run.StopRequested = 1; };
  SearchStrings search({"abc"});
  ScanBinaryFile(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  EXPECT_EQ(sink.Lines(), (LineList{1}));
}

TEST_F(BinaryScannerTest, LogsAFileThatCannotBeOpened) {
  const std::string missing = folder.Child("missing.bin");
  RecordingSink sink;
  SearchRun run(&sink);
  SearchStrings search({"x"});
  ScanBinaryFile(0, missing.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  EXPECT_TRUE(sink.hits.empty());
  // The path is logged as it was passed, and no hit comes from the file.
  EXPECT_EQ(LogText(run.log), missing + "\r\n");
}

}  // namespace
