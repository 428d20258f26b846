// The lines that a search gives its sink beyond the matching ones: the
// others for context, the inverted selection, the limit of selected lines,
// whole words, and the end of each file.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/files.h"
#include "scan/reader.h"
#include "scan_helpers.h"
#include "unicode_fixture.h"

namespace {

// What a scan gave its sink: the numbers and texts of the selected and the
// passed lines, in one order, and the ends of its files.
class SelectionSink : public HitSink {
 public:
  explicit SelectionSink(std::string content) : content_(std::move(content)) {}

  void AddHit(const Hit& hit) override { selected.push_back(hit.lineNumber); }
  void AddHitWithLine(const Hit& hit, const HitLine& line) override {
    AddHit(hit);
    lines.push_back(":" + TextOf(line));
  }
  void PassLine(const Hit& hit, const HitLine& line) override {
    passed.push_back(hit.lineNumber);
    lines.push_back("-" + TextOf(line));
  }
  void ShowSearchStatus(const char*) override {}
  void PassBlock(const ScannedBlock&, int64_t) override { ++passedBlocks; }
  void EndFile(const ScannedFile& file) override { ends.push_back(file.complete); }

  std::vector<int64_t> selected, passed;
  std::vector<std::string> lines;  // ":" selected, "-" passed, then the text
  std::vector<bool> ends;
  int passedBlocks = 0;  // the read blocks scanned to their ends

 private:
  std::string TextOf(const HitLine& line) const {
    return content_.substr(static_cast<size_t>(line.start),
                           static_cast<size_t>(line.end - line.start));
  }

  std::string content_;  // the file's bytes
};

class LineSelectionTest : public ::testing::Test {
 protected:
  // Scans content for strings, text or binary by options, with selection:
  // what the sink was given.
  SelectionSink Scan(const std::string& content, const std::vector<std::string>& strings,
                     SearchOptions options, const LineSelection& selection) {
    return ScanPath(folder_.WriteFile("case.txt", content), content, strings, options, selection);
  }

  static SelectionSink ScanPath(const std::string& path, const std::string& content,
                                const std::vector<std::string>& strings, SearchOptions options,
                                const LineSelection& selection, bool stopped = false) {
    SelectionSink sink(content);
    SearchRun run(&sink);
    run.StopRequested.store(stopped ? 1 : 0);
    PreparedScanner scanner(options, strings);
    EXPECT_TRUE(scanner.prepared());
    PreparedSearch search = scanner.search();
    SelectLines(&search, selection);
    ScanFile(search, path.c_str(), run);
    return sink;
  }

  TempFolder folder_;
};

LineSelection Others() {
  LineSelection selection;
  selection.passesOthers = true;
  return selection;
}

LineSelection Inverted(bool passesOthers) {
  LineSelection selection;
  selection.invert = true;
  selection.passesOthers = passesOthers;
  return selection;
}

LineSelection AtMost(int64_t lines, int64_t after) {
  LineSelection selection;
  selection.mostLines = lines;
  selection.linesAfterLast = after;
  selection.passesOthers = after != 0;
  return selection;
}

TEST_F(LineSelectionTest, GivesTheSelectedAndTheOtherLinesInTheirOrder) {
  struct Case {
    const char* what;
    std::string content;
    LineSelection selection;
    std::vector<std::string> lines;
    bool complete;
  };
  const std::string text = "a hit\r\nnone\n\nhit hit\nlast";
  const Case cases[] = {
      {"the matching lines", text, LineSelection{}, {":a hit\r", ":hit hit"}, true},
      {"and the others", text, Others(), {":a hit\r", "-none", "-", ":hit hit", "-last"}, true},
      {"inverted", text, Inverted(false), {":none", ":", ":last"}, true},
      {"inverted with the others",
       text,
       Inverted(true),
       {"-a hit\r", ":none", ":", "-hit hit", ":last"},
       true},
      {"no empty line after the last line feed",
       "none\nx\n",
       Inverted(false),
       {":none", ":x"},
       true},
      {"inverted in an empty file", "", Inverted(false), {}, true},
      {"at most one", text, AtMost(1, 0), {":a hit\r"}, true},
      {"at most one, two lines after it", text, AtMost(1, 2), {":a hit\r", "-none", "-"}, true},
      {"a matching line after the limit is one of the others",
       "hit\nhit\nhit\n",
       AtMost(1, 1),
       {":hit", "-hit"},
       true},
      {"fewer lines than asked",
       text,
       AtMost(3, 1),
       {":a hit\r", "-none", "-", ":hit hit", "-last"},
       true},
  };
  for (const Case& c : cases) {
    for (const SearchOptions options : {SearchOptions{0}, MODE_BINARY}) {
      const SelectionSink sink = Scan(c.content, {"hit"}, options, c.selection);
      EXPECT_EQ(sink.lines, c.lines) << c.what << (options ? ", binary" : "");
      EXPECT_EQ(sink.ends, std::vector<bool>{c.complete}) << c.what;
    }
  }
}

// Lines 1 and 2 are found; the scan of lines after the limit is not read:
// a stop that comes with them ends the file as incomplete.
TEST_F(LineSelectionTest, TellsWhetherTheScanHadWhatItAskedFor) {
  const SelectionSink sink = Scan("hit\nhit\nno\n", {"hit"}, 0, AtMost(1, 0));
  EXPECT_EQ(sink.ends, std::vector<bool>{true});
  const SelectionSink stopped = ScanPath(folder_.WriteFile("case.txt", "hit\nhit\nno\n"),
                                         "hit\nhit\nno\n", {"hit"}, 0, LineSelection{}, true);
  EXPECT_EQ(stopped.ends, std::vector<bool>{false}) << "a stop cut the scan short";
  const SelectionSink missing = ScanPath(folder_.Child("missing"), "", {"hit"}, 0, LineSelection{});
  EXPECT_TRUE(missing.ends.empty()) << "a file that cannot be opened has no end";
}

// The scan ends in the block of the line that meets the limit, or of the
// last line after it.
TEST_F(LineSelectionTest, ReadsNoBlockAfterTheLimit) {
  std::string content = "hit\nnext\n";
  content += std::string(3 * kReadRequestSize, 'x');
  content += "\nhit\n";
  for (const SearchOptions options : {SearchOptions{0}, MODE_BINARY}) {
    const SelectionSink whole = Scan(content, {"hit"}, options, LineSelection{});
    EXPECT_EQ(whole.passedBlocks, 4);
    const SelectionSink limited = Scan(content, {"hit"}, options, AtMost(1, 0));
    EXPECT_EQ(limited.passedBlocks, 0);
    const SelectionSink after = Scan(content, {"hit"}, options, AtMost(1, 1));
    EXPECT_EQ(after.passedBlocks, 0);
    EXPECT_EQ(after.lines, (std::vector<std::string>{":hit", "-next"}));
  }
}

// Random text full of the decoder's corner cases: with the others passed,
// every line comes once, in order, and the inverted selection swaps the
// selected and the passed lines, in text and binary scans alike.
TEST_F(LineSelectionTest, InvertedSelectionIsTheComplementOnRandomText) {
  const char* const pieces[] = {"a",      "b",    "ab", "ｶ",  "ﾞ", "カ",   "表",
                                "\x82\n", "\x82", "\n", "\n", " ", "\r\n", "ａ"};
  std::mt19937 random(20270104);
  for (int round = 0; round < 200; ++round) {
    std::string content;
    for (int i = random() % 60; i > 0; --i)
      content += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    const std::string string = round % 3 == 0 ? "ab" : round % 3 == 1 ? "b" : "カ";
    for (const SearchOptions options : {SearchOptions{0}, MODE_BINARY}) {
      const SelectionSink normal = Scan(content, {string}, options, Others());
      const SelectionSink inverted = Scan(content, {string}, options, Inverted(true));
      std::vector<int64_t> all = normal.selected;
      all.insert(all.end(), normal.passed.begin(), normal.passed.end());
      std::sort(all.begin(), all.end());
      for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], static_cast<int64_t>(i + 1)) << "round " << round;
      EXPECT_EQ(inverted.selected, normal.passed) << "round " << round;
      EXPECT_EQ(inverted.passed, normal.selected) << "round " << round;
      const SelectionSink plain = Scan(content, {string}, options, LineSelection{});
      EXPECT_EQ(plain.selected, normal.selected) << "round " << round;
    }
  }
}

LineSelection Words() {
  LineSelection selection;
  selection.wholeWords = true;
  return selection;
}

// Whole words in a Shift-JIS file: a letter, digit or _ of any script on
// either side keeps a string from counting, punctuation and blanks do not.
TEST_F(LineSelectionTest, WholeWordsStandBetweenCharactersThatAreNoneInShiftJis) {
  struct Case {
    std::string line;
    std::string string;
    bool found;
  };
  const Case cases[] = {
      {"set up", "set", true},
      {"setup", "set", false},
      {"reset", "set", false},
      {"set_up", "set", false},
      {"set1", "set", false},
      {"(set)", "set", true},
      {"a.set.b", "set", true},
      {"set", "set", true},
      {"setup set", "set", true},
      {"設定set", "set", false},
      {"set、設定", "set", true},
      {"「設定」", "設定", true},
      {"設定ファイル", "設定", false},
      {"再設定", "設定", false},
      {"設定　です", "設定", true},
      {"ｓｅｔ", "set", true},
      {"ｓｅｔｕｐ", "set", false},
      {"set＿up", "set", false},
      {"ｶﾞset", "set", false},
      {"･set･", "set", true},
      {"１set", "set", false},
      {"a-b", "-", false},
      {"a - b", "-", true},
      {"ab ab", "ab", true},
      {"abab ab", "ab", true},
  };
  for (const Case& c : cases) {
    for (const char* end : {"\n", "\r\n", ""}) {
      const SelectionSink sink = Scan("x\n" + c.line + end, {c.string}, 0, Words());
      EXPECT_EQ(sink.selected, c.found ? std::vector<int64_t>{2} : std::vector<int64_t>{})
          << c.line << " / " << c.string;
    }
  }
}

// The same bounds in UTF-8 and UTF-16 files, where a letter without a
// Shift-JIS form (é, 한) is a word character too, and in binary scans,
// whose word bytes are ASCII letters, digits and _.
TEST_F(LineSelectionTest, WholeWordsInEveryEncodingAndInBinaryScans) {
  struct Case {
    std::vector<uint32_t> line;
    std::string string;
    bool found;
  };
  const Case cases[] = {
      {{'c', 'a', 'f', 0xE9}, "caf", false},    {{0xD55C, 's', 'e', 't'}, "set", false},
      {{0x2022, 's', 'e', 't'}, "set", true},   {{'s', 'e', 't', 0x1F600}, "set", true},
      {{'s', 'e', 't', 0x3001}, "set", true},   {{0x8A2D, 0x5B9A, 0x3092}, "設定", false},
      {{0x8A2D, 0x5B9A, 0x3002}, "設定", true},
  };
  for (const Case& c : cases) {
    for (const bool utf16 : {false, true}) {
      std::string content = utf16 ? std::string("\xFF\xFE", 2) : "\xEF\xBB\xBF";
      for (const uint32_t point : c.line)
        if (!utf16) {
          AppendUtf8(point, &content);
        } else if (point < 0x10000) {
          AppendUnit(point, false, &content);
        } else {
          AppendUnit(0xD800 + ((point - 0x10000) >> 10), false, &content);
          AppendUnit(0xDC00 + ((point - 0x10000) & 0x3FF), false, &content);
        }
      const SelectionSink sink = Scan(content, {c.string}, 0, Words());
      EXPECT_EQ(sink.selected.size(), c.found ? 1u : 0u) << c.string << (utf16 ? " UTF-16" : "");
    }
  }
  struct BinaryCase {
    std::string line;
    bool found;
  };
  const BinaryCase binary[] = {
      {"set up", true}, {"setup", false}, {"_set", false}, {"\x82set", true}, {"set\x82\n", true}};
  for (const BinaryCase& c : binary) {
    const SelectionSink sink = Scan(c.line, {"set"}, MODE_BINARY, Words());
    EXPECT_EQ(sink.selected.size(), c.found ? 1u : 0u) << c.line;
  }
}

// Whole words with several strings, AND and OR, and with the others passed.
TEST_F(LineSelectionTest, WholeWordsTakeEachStringOnItsOwn) {
  const std::string content = "cat dog\ncatdog dog\ncat\nhotdog\n";
  const SelectionSink both = Scan(content, {"cat", "dog"}, 0, Words());
  EXPECT_EQ(both.selected, (std::vector<int64_t>{1}));
  const SelectionSink either = Scan(content, {"cat", "dog"}, MODE_ANY, Words());
  EXPECT_EQ(either.selected, (std::vector<int64_t>{1, 2, 3}));
  LineSelection inverted = Words();
  inverted.invert = true;
  const SelectionSink others = Scan(content, {"dog"}, 0, inverted);
  EXPECT_EQ(others.selected, (std::vector<int64_t>{3, 4}));
}

}  // namespace
