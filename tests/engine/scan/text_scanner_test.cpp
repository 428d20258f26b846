/*
 * Each test writes small files to a temporary folder, scans them and compares the recorded hits
 * with fixed expectations. Tests that need just line numbers go through ScanLines, while those
 * that look at offsets, statuses, the log or the stop flag build a RecordingSink and hand it to a
 * SearchRun before scanning. The last two tests also take in binary scans and change strings,
 * options or files between scans, to show that no state is left over from the scan before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "access_log_entries.h"
#include "fixture.h"
#include "platform/files.h"
#include "scan_helpers.h"
#include "scan/search_run.h"

namespace {

class TextScannerTest : public ::testing::Test {
 protected:
  // Writes content under one fixed name, so the file of an earlier call is gone after the next.
  // Options of 0 mean that a line must hold the whole set of strings, with case and width folded.
  std::vector<int32_t> ScanLines(const std::string& content,
                                 const std::vector<std::string>& strings,
                                 SearchOptions options = 0) {
    const std::string path = folder.WriteFile("case.txt", content);
    return ScanForLines(ScanTextFile, options, path, strings);
  }

  TempFolder folder;
};

using LineList = std::vector<int32_t>;

TEST_F(TextScannerTest, MatchesLinesByTheDecodedCharacters) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> strings;
    SearchOptions options;
    LineList lines;
  };
  const Case cases[] = {
      {"empty file", "", {"a"}, 0, {}},
      {"one line without a line feed", "xxabcxx", {"abc"}, 0, {1}},
      {"twice on a line is one hit", "abc abc\nx\nabc\n", {"abc"}, 0, {1, 3}},
      {"AND in either order", "xyz abc\nabc\nxyz\nabcxyz\n", {"abc", "xyz"}, 0, {1, 4}},
      {"OR", "xyz abc\nabc\nxyz\nnone\n", {"abc", "xyz"}, MODE_ANY, {1, 2, 3}},
      {"restart finds ab in aab", "aab\n", {"ab"}, 0, {1}},
      {"restart misses aab in aaab", "aaab\n", {"aab"}, 0, {}},
      {"CR is an ordinary character", "abc\r\nabc\n", {"c\r"}, 0, {1}},
      {"line feed inside a string counts on its last line", "x ab\ncd y\nab\n", {"ab\ncd"}, 0, {2}},
      {"0x0A after a lead byte is a trail byte", "\x82\nabc\nabc", {"abc"}, 0, {1, 2}},
      {"a lead byte at the end of the file is dropped", "abc\x82", {"abc"}, 0, {1}},
      {"case and width folded", "ABC\nａｂｃ\nＡＢＣ\nabd\n", {"abc"}, 0, {1, 2, 3}},
      {"ガ matches ｶﾞ and ガ", "ｶﾞ\nガ\nカ\n", {"ガ"}, 0, {1, 2}},
      {"ｶﾞ in a string matches ガ", "ガ\nｶ\n", {"ｶﾞ"}, 0, {1}},
      {"カ is not inside ｶﾞ", "ｶﾞ\nｶ\n", {"カ"}, 0, {2}},
      {"ﾞ alone is not inside ｶﾞ", "ｶﾞ\naﾞ\n", {"ﾞ"}, 0, {2}},
      {"チ matches ﾁ, not ﾃ", "ﾁ\nﾃ\n", {"チ"}, 0, {1}},
      {"width kept: ａ matches Ａ, not a", "Ａ\na\nａ\n", {"ａ"}, MODE_MATCH_WIDTH, {1, 3}},
      {"case kept: ａ matches a, not A", "A\na\nＡ\n", {"ａ"}, MODE_MATCH_CASE, {2}},
      {"both kept: only identical characters",
       "ａ\nＡ\na\nA\n",
       {"ａ"},
       MODE_MATCH_CASE | MODE_MATCH_WIDTH,
       {1}},
      {"a katakana at the end of the file", "xｱ", {"ｱ"}, 0, {1}},
      {"a katakana before a line feed", "ｶ\nx\n", {"x"}, 0, {2}},
      {"a katakana before another", "ｶｷ\n", {"ｶｷ"}, 0, {1}},
      {"empty string with AND matches nothing", "abc\n\n", {""}, 0, {}},
      {"empty string with OR adds nothing", "abc\nx\n", {"abc", ""}, MODE_ANY, {1}},
      {"empty string with AND blocks the line", "abc\n", {"abc", ""}, 0, {}},
      {"a lone lead byte at the end of a string is never found",
       "ab\x82\x41\nab\x82",
       {"ab\x82"},
       0,
       {}},
      {"NUL bytes are characters", std::string("a\0b\n", 4), {"b"}, 0, {1}},
      {"greek keeps its case", "Α\n", {"α"}, 0, {}},
  };
  // An EXPECT lets the remaining rows run after a failure, and the what text tells which row it
  // was.
  for (const Case& c : cases)
    EXPECT_EQ(ScanLines(c.content, c.strings, c.options), c.lines) << c.what;
}

TEST_F(TextScannerTest, ReportsThePreviewOffsetOfTheLineTwoAbove) {
  std::string content;
  for (int line = 1; line <= 8; ++line)
    content += "line 0" + std::to_string(line) + (line % 3 == 2 ? "*" : " ") + "\r\n";
  // The expected offsets are multiples of ten, so a change to the line format must fail here
  // first.
  ASSERT_EQ(content.size(), 80u) << "ten bytes a line";
  const std::string path = folder.WriteFile("ten.txt", content);

  RecordingSink sink;
  SearchRun run(&sink);
  SearchStrings search({"*"});
  ScanTextFile(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  const std::vector<RecordedHit>& hits = sink.hits;
  ASSERT_EQ(hits.size(), 3u);
  const std::string name = "ten.txt";
  EXPECT_EQ(hits[0], (RecordedHit{name, 2, path, 0}));
  EXPECT_EQ(hits[1], (RecordedHit{name, 5, path, 20}));
  EXPECT_EQ(hits[2], (RecordedHit{name, 8, path, 50}));
  EXPECT_EQ(run.FoundAny.load(), 1);
}

// In Shift-JIS both 表 and ソ end in the byte 0x5C, which is also the backslash. Where that is the
// separator, a plain byte search for the last one would stop inside ソ and give a name without its
// first character.
TEST_F(TextScannerTest, ShowsThePathBeforeScanningAndTakesTheNameAfterTheLastSeparator) {
  folder.MakeFolder("表");
  const std::string path =
      folder.WriteFile(std::string("表") + kPathSeparator + "ソース.TXT", "hit\n");

  RecordingSink sink;
  SearchRun run(&sink);
  SearchStrings search({"hit"});
  ScanTextFile(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  EXPECT_EQ(sink.statuses, std::vector<std::string>{path});
  ASSERT_EQ(sink.hits.size(), 1u);
  EXPECT_EQ(sink.hits[0].displayName, "ソース.TXT");
}

// The semicolon ends each string, so that s1; is not found inside s10; and every string needs its
// own place on the line. The first scan wants the full set on one line, which leaves out the line
// with s31; alone. The second takes the first and the last string separately under MODE_ANY.
TEST_F(TextScannerTest, SearchesThirtyTwoStringsAtOnce) {
  std::vector<std::string> strings;
  std::string allOnOneLine;
  for (int i = 0; i < 32; ++i) {
    strings.push_back("s" + std::to_string(i) + ";");
    allOnOneLine += strings.back();
  }
  EXPECT_EQ(ScanLines(allOnOneLine + "\n" + "s31;\n", strings), (LineList{1}));
  EXPECT_EQ(ScanLines("s0;\nnone\ns31;\n", strings, MODE_ANY), (LineList{1, 3}));
}

TEST_F(TextScannerTest, StopEndsTheScanAfterTheHitThatSawItOrBeforeTheFirstRead) {
  const std::string path = folder.WriteFile("stop.txt", "abc\nabc\nabc\n");
  RecordingSink sink;
  SearchRun run(&sink);
  // The callback sets the flag while the first hit is being reported, so the scanner has two more
  // matching lines ahead of it when it next looks.
  sink.onHit = [&run](const RecordedHit&) { run.StopRequested = 1; };
  SearchStrings search({"abc"});
  ScanTextFile(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  EXPECT_EQ(sink.Lines(), (LineList{1})) << "the rows so far stay, nothing after the stop";

  // A stop already set: nothing is read, and no line is judged.
  RecordingSink stopped;
  SearchRun stoppedRun(&stopped);
  stoppedRun.StopRequested = 1;
  const std::string single = folder.WriteFile("single.txt", "a");
  SearchStrings one({"a"});
  ScanTextFile(0, single.c_str(), one.count(), one.strings(), one.kindMaps(), stoppedRun);
  EXPECT_TRUE(stopped.hits.empty());
  EXPECT_EQ(LogText(stoppedRun.log), "");
}

TEST_F(TextScannerTest, LogsAFileThatCannotBeOpenedOrRead) {
  const std::string missing = folder.Child("missing.txt");
  RecordingSink sink;
  SearchRun run(&sink);
  SearchStrings search({"x"});
  ScanTextFile(0, missing.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  // Depending on the platform, a folder may fail at the open or open and then fail at the read.
  // Both must end with its path in the log.
  const std::string subfolder = folder.MakeFolder("sub");
  ScanTextFile(0, subfolder.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  EXPECT_TRUE(sink.hits.empty());
  EXPECT_EQ(sink.statuses, (std::vector<std::string>{missing, subfolder}));
  // One run serves both scans, so its log gathers the paths in scan order, each closed by CR LF.
  // The statuses above hold both paths too, although neither could be scanned.
  EXPECT_EQ(LogText(run.log), missing + "\r\n" + subfolder + "\r\n");
}

// A scan of one call prepares from what it is given: other options, or
// other strings in the same buffers, are never served an older preparation.
TEST_F(TextScannerTest, EachScanSearchesForItsOwnStringsAndOptions) {
  const std::string path = folder.WriteFile("case.txt", "alpha\nbeta\nALPHA\n");
  char text[8] = "alpha";
  char kindMap[8];
  // The kind map is derived from the text, so each strcpy below is followed by a new BuildKindMap.
  // Otherwise the two buffers would describe different strings.
  BuildKindMap(text, kindMap);
  const char* strings[] = {text};
  const char* kindMaps[] = {kindMap};
  const auto lines = [&](ScanFunction scan, SearchOptions options) {
    RecordingSink sink;
    SearchRun run(&sink);
    scan(options, path.c_str(), 1, strings, kindMaps, run);
    LineList found;
    for (const RecordedHit& hit : sink.hits)
      found.push_back(hit.lineNumber);
    return found;
  };
  for (const ScanFunction scan : {ScanTextFile, ScanBinaryFile}) {
    std::strcpy(text, "alpha");
    BuildKindMap(text, kindMap);
    const LineList folded = scan == ScanTextFile ? LineList{1, 3} : LineList{1};
    EXPECT_EQ(lines(scan, 0), folded);
    EXPECT_EQ(lines(scan, MODE_MATCH_CASE), LineList{1});
    std::strcpy(text, "beta");
    BuildKindMap(text, kindMap);
    EXPECT_EQ(lines(scan, MODE_MATCH_CASE), LineList{2});
    std::strcpy(text, "ALPHA");
    BuildKindMap(text, kindMap);
    EXPECT_EQ(lines(scan, MODE_MATCH_CASE), LineList{3});
  }
}

// One preparation scans every file of a search; nothing of one file's scan
// carries over to the next: not a partial match, a pending lead byte, nor
// the line count.
TEST_F(TextScannerTest, OnePreparationScansFileAfterFileEachFromItsStart) {
  const std::string partway = folder.WriteFile("partway.txt", "xy\n\nab");
  const std::string leadLast = folder.WriteFile("lead-last.txt", "x\x82");
  const std::string starting = folder.WriteFile("starting.txt", "c\nz\n");
  for (const SearchOptions options : {SearchOptions{0}, MODE_BINARY}) {
    SCOPED_TRACE(options);
    // MODE_ANY is needed because no line holds both strings; without it xy would not be reported.
    const PreparedScanner partial(options | MODE_ANY, {"abc", "xy"});
    ASSERT_TRUE(partial.prepared());
    RecordingSink sink;
    SearchRun run(&sink);
    for (const std::string& path : {partway, starting})
      ScanFile(partial.search(), path.c_str(), run);
    EXPECT_EQ(sink.Lines(), LineList{1}) << "abc partway at the end stays there";

    const PreparedScanner single(options | MODE_ANY, {"c"});
    ASSERT_TRUE(single.prepared());
    // The sink is shared by both preparations, so the hit for xy must go before the next check.
    sink.hits.clear();
    for (const std::string& path : {leadLast, starting})
      ScanFile(single.search(), path.c_str(), run);
    EXPECT_EQ(sink.Lines(), LineList{1}) << "a lead byte at the end takes nothing after it";
  }
}

}  // namespace
