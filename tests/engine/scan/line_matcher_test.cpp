// Where the strings stand in a line: the spans that kestrine-grep marks and
// prints with -o, found as the scanners find the lines.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "scan_helpers.h"
#include "unicode_fixture.h"

namespace {

// The spans of one line, fed in pieces cut at the given offsets. It checks
// on the way that no span comes before the bytes decided already.
std::vector<MatchSpan> SpansOf(LineMatcher& matcher, const std::string& line, FileEncoding encoding,
                               const std::vector<size_t>& cuts, int64_t start = 0) {
  std::vector<MatchSpan> spans;
  // Begin starts a new line, so one matcher can serve many calls, as the tests below use it.
  matcher.Begin(encoding, start);
  int64_t decided = start;
  size_t from = 0;
  // The cuts must ascend and stay within the line. The line's end is added as the last one, so an
  // empty list feeds the whole line in one piece.
  std::vector<size_t> ends = cuts;
  ends.push_back(line.size());
  for (const size_t end : ends) {
    // Feed appends to the list, so only the spans from this index on are new and are held against
    // what was decided before the call.
    const size_t before = spans.size();
    matcher.Feed(reinterpret_cast<const unsigned char*>(line.data()) + from, end - from, &spans);
    for (size_t i = before; i < spans.size(); ++i)
      EXPECT_GE(spans[i].start, decided) << "a span before the bytes decided";
    EXPECT_GE(matcher.Decided(), decided) << "decided went back";
    decided = matcher.Decided();
    // Decided may lag behind the bytes fed while a match is open, but it may not run ahead of them
    // or go back.
    EXPECT_LE(decided, start + static_cast<int64_t>(end)) << "decided past the bytes fed";
    from = end;
  }
  const size_t before = spans.size();
  // The end of the line can settle a last span. With "ab" and "abc" searched in "abcab", the final
  // "ab" stays open until it is known that no "c" follows.
  matcher.End(&spans);
  for (size_t i = before; i < spans.size(); ++i)
    EXPECT_GE(spans[i].start, decided) << "a span before the bytes decided";
  return spans;
}

// The line with each span in brackets.
std::string Marked(const std::string& line, const std::vector<MatchSpan>& spans,
                   int64_t start = 0) {
  // Needs spans in ascending order without overlap, as begin - at is unsigned and would wrap. For
  // "a hit and hit" the spans 2 to 5 and 10 to 13 give "a [hit] and [hit]"; the end of a span is
  // the offset after its last byte.
  std::string marked;
  size_t at = 0;
  for (const MatchSpan& span : spans) {
    const auto begin = static_cast<size_t>(span.start - start);
    const auto end = static_cast<size_t>(span.end - start);
    marked += line.substr(at, begin - at) + "[" + line.substr(begin, end - begin) + "]";
    at = end;
  }
  return marked + line.substr(at);
}

// One row of the table: the line as it is fed, the same line with the expected spans in brackets,
// and the words that name the row in a failure.
struct Spans {
  const char* what;
  std::vector<std::string> strings;
  SearchOptions options;
  bool wholeWords;
  std::string line;
  std::string marked;
};

// The restart rule: a character that breaks a match may begin a new one, but the matcher does not
// go back further. In "aaab" the third "a" breaks "aab" and begins anew, then "b" breaks that, so
// nothing is found. In "aab" the second "a" breaks "ab" and begins the match that "b" completes.
// With whole words, "setups" holds neither "set" nor "setup", as a letter follows each.
const Spans kShiftJisSpans[] = {
    {"each match", {"hit"}, 0, false, "a hit and hit", "a [hit] and [hit]"},
    {"folded case and width", {"HIT"}, 0, false, "ｈｉｔ Hit hIT", "[ｈｉｔ] [Hit] [hIT]"},
    {"a katakana and its mark", {"ガ"}, 0, false, "ｶﾞガｶ", "[ｶﾞ][ガ]ｶ"},
    {"the restart rule", {"aab"}, 0, false, "aaab aab", "aaab [aab]"},
    {"a restart begins a match", {"ab"}, 0, false, "aab", "a[ab]"},
    {"a string's matches never overlap", {"aa"}, 0, false, "aaaaa", "[aa][aa]a"},
    {"the leftmost of overlapping strings", {"bcd", "abc"}, 0, false, "abcd", "[abc]d"},
    {"the longest of those that begin together", {"ab", "abc"}, 0, false, "abcab", "[abc][ab]"},
    {"any of the strings", {"x", "hit"}, 0, false, "hit x hit", "[hit] [x] [hit]"},
    {"case matched", {"HIT"}, MODE_MATCH_CASE, false, "hit HIT", "hit [HIT]"},
    {"width matched", {"hit"}, MODE_MATCH_WIDTH, false, "ｈｉｔ hit", "ｈｉｔ [hit]"},
    {"raw bytes", {"hit"}, MODE_BINARY, false, "HIT hit", "HIT [hit]"},
    {"raw bytes overlapping", {"aa"}, MODE_BINARY, false, "aaa", "[aa]a"},
    {"a trail byte 0x0A", {"hit"}, 0, false, "\x82\nhit", "\x82\n[hit]"},
    {"a trail byte is no character", {"A"}, MODE_MATCH_CASE, false, "アA", "ア[A]"},
    {"whole words", {"set"}, 0, true, "setup set reset set", "setup [set] reset [set]"},
    {"whole words of kanji", {"設定"}, 0, true, "設定値「設定」", "設定値「[設定]」"},
    {"whole words, a longer match ruled out",
     {"set", "setup"},
     0,
     true,
     "setups set",
     "setups [set]"},
    {"whole raw words", {"set"}, MODE_BINARY, true, "set_ set", "set_ [set]"},
};

class LineMatcherTest : public ::testing::Test {
 protected:
  // A matcher of a search prepared as the job prepares it.
  struct Matcher {
    Matcher(const std::vector<std::string>& strings, SearchOptions options, bool wholeWords)
        : scanner(options, strings) {
      PreparedSearch search = scanner.search();
      LineSelection selection;
      selection.wholeWords = wholeWords;
      // Must come before the matcher is made, because the choice of whole words reaches it only
      // through the search.
      SelectLines(&search, selection);
      // The unique_ptr owns the new matcher. The first test asserts that it is not null before
      // using it.
      matcher.reset(NewLineMatcher(search));
    }
    // Declared before the matcher, so it is built first and destroyed last, and the matcher made
    // from its search never outlives it.
    PreparedScanner scanner;
    std::unique_ptr<LineMatcher> matcher;
  };
};

TEST_F(LineMatcherTest, FindsTheSpansAsTheScannerFindsLines) {
  for (const Spans& c : kShiftJisSpans) {
    Matcher m(c.strings, c.options, c.wholeWords);
    ASSERT_NE(m.matcher, nullptr);
    EXPECT_EQ(Marked(c.line, SpansOf(*m.matcher, c.line, FileEncoding::ShiftJis, {})), c.marked)
        << c.what;
    // Spans are offsets counted from the start given to Begin, not from the line. The first "hit"
    // of "a hit and hit" comes as 1002 to 1005, and Marked takes the same start off again.
    const int64_t start = 1000;
    EXPECT_EQ(Marked(c.line, SpansOf(*m.matcher, c.line, FileEncoding::ShiftJis, {}, start), start),
              c.marked)
        << c.what << ", at an offset";
  }
}

// However the line comes in pieces, and characters cut between them.
TEST_F(LineMatcherTest, GivesTheSameSpansWhateverThePieces) {
  for (const Spans& c : kShiftJisSpans) {
    Matcher m(c.strings, c.options, c.wholeWords);
    std::vector<size_t> everyByte;
    // Runs from 1 to the size less one, so both pieces hold at least one byte; some of these cuts
    // split a two-byte character.
    for (size_t cut = 1; cut < c.line.size(); ++cut) {
      everyByte.push_back(cut);
      EXPECT_EQ(Marked(c.line, SpansOf(*m.matcher, c.line, FileEncoding::ShiftJis, {cut})),
                c.marked)
          << c.what << ", cut at " << cut;
    }
    // The list now holds each offset inside the line, so the matcher is fed one byte at a time.
    EXPECT_EQ(Marked(c.line, SpansOf(*m.matcher, c.line, FileEncoding::ShiftJis, everyByte)),
              c.marked)
        << c.what << ", byte by byte";
  }
}

// The same characters in UTF-8 and UTF-16: the spans cover their bytes.
TEST_F(LineMatcherTest, FindsTheSpansInUnicodeLines) {
  struct Case {
    std::vector<uint32_t> line;
    std::string string;
    bool wholeWords;
    std::vector<std::pair<size_t, size_t>> characters;  // [first, last) of each span
  };
  // The positions count characters, not bytes. In the third line the first "caf" is followed by
  // 0xE9, a letter, so it is no whole word and only characters 5 to 8 are expected.
  const Case cases[] = {
      {{'x', 0x8A2D, 0x5B9A, 'y'}, "設定", false, {{1, 3}}},
      {{0xFF76, 0xFF9E, 0x30AC, 0xE9}, "ガ", false, {{0, 2}, {2, 3}}},
      {{'c', 'a', 'f', 0xE9, ' ', 'c', 'a', 'f'}, "caf", true, {{5, 8}}},
      {{0x1F600, 'h', 'i', 't'}, "HIT", false, {{1, 4}}},
  };
  for (const Case& c : cases) {
    for (const FileEncoding encoding : {FileEncoding::Utf8, FileEncoding::Utf16Be}) {
      std::string line;
      std::vector<size_t> offsets;  // of each character, and the end
      for (const uint32_t point : c.line) {
        offsets.push_back(line.size());
        if (encoding == FileEncoding::Utf8) {
          AppendUtf8(point, &line);
        } else if (point < 0x10000) {
          AppendUnit(point, true, &line);
        } else {
          // Characters from 0x10000 on take two units: 0x1F600 less 0x10000 is 0xF600, whose upper
          // bits give 0xD83D and whose lower ten bits give 0xDE00.
          AppendUnit(0xD800 + ((point - 0x10000) >> 10), true, &line);
          AppendUnit(0xDC00 + ((point - 0x10000) & 0x3FF), true, &line);
        }
      }
      // The end of the line gets an offset too, since a span may end there: {1, 4} in a line of
      // four characters reads offsets[4].
      offsets.push_back(line.size());
      // The same characters cover different bytes in each encoding. After 0x1F600, which takes
      // four bytes in both, "hit" is 4 to 7 in UTF-8 and 4 to 10 in UTF-16.
      std::vector<MatchSpan> expected;
      for (const auto& characters : c.characters)
        expected.push_back({static_cast<int64_t>(offsets[characters.first]),
                            static_cast<int64_t>(offsets[characters.second])});
      Matcher m({c.string}, 0, c.wholeWords);
      // A cut of 0 stands for the uncut line; the others split it at each inner byte, through
      // characters and surrogate pairs as well.
      for (size_t cut = 0; cut < line.size(); ++cut) {
        const std::vector<MatchSpan> spans =
            SpansOf(*m.matcher, line, encoding,
                    cut == 0 ? std::vector<size_t>{} : std::vector<size_t>{cut});
        // Asserted and not just expected, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(spans.size(), expected.size()) << c.string << ", cut at " << cut;
        for (size_t i = 0; i < spans.size(); ++i) {
          EXPECT_EQ(spans[i].start, expected[i].start) << c.string << ", cut at " << cut;
          EXPECT_EQ(spans[i].end, expected[i].end) << c.string << ", cut at " << cut;
        }
      }
    }
  }
}

// On random Shift-JIS lines, with and without whole words: a line holds a
// span exactly when the scanner selects it for any of the strings.
TEST_F(LineMatcherTest, AgreesWithTheScannerOnRandomLines) {
  // The lone "\x82" is a lead byte and takes the first byte of whatever piece follows it, which
  // shifts how the rest of the line is read.
  const char* const pieces[] = {"a",  "b",  "ab", "_",    " ",  "ｶ",  "ﾞ", "カ",
                                "ガ", "表", "、", "\x82", "ａ", "Ｂ", "1", "-"};
  std::mt19937 random(20270105);
  TempFolder folder;
  int selectedLines = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines;
    std::string content;
    for (int count = 1 + random() % 6; count > 0; --count) {
      std::string line;
      for (int i = random() % 14; i > 0; --i)
        line += pieces[random() % (sizeof pieces / sizeof pieces[0])];
      // Only the last byte is looked at, so a trail byte in the lead byte range, such as that of
      // "ａ", gets an "x" too. That does no harm, as the line is changed before it goes into both
      // the list and the file.
      if (!line.empty() && IsLeadByte(static_cast<unsigned char>(line.back())))
        line += "x";  // a lead byte would take the line feed
      lines.push_back(line);
      content += line + "\n";
    }
    const std::vector<std::string> strings =
        round % 2 == 0 ? std::vector<std::string>{"ab"} : std::vector<std::string>{"b", "ｶﾞ"};
    // With the strings chosen by round % 2, each four rounds cover both lists of strings with and
    // without whole words.
    const bool wholeWords = round % 4 < 2;
    const std::string path = folder.WriteFile("r.txt", content);
    RecordingSink sink;
    PreparedScanner scanner(MODE_ANY, strings);
    PreparedSearch search = scanner.search();
    LineSelection selection;
    selection.wholeWords = wholeWords;
    // The scanner gets the same selection that Matcher sets up for itself; if the two differed,
    // the lines could not be compared.
    SelectLines(&search, selection);
    SearchRun run(&sink);
    ScanFile(search, path.c_str(), run);
    Matcher m(strings, MODE_ANY, wholeWords);
    // The numbers of the lines with at least one span, counted from 1 as the scanner counts them.
    std::vector<int32_t> spanned;
    for (size_t i = 0; i < lines.size(); ++i)
      if (!SpansOf(*m.matcher, lines[i], FileEncoding::ShiftJis, {}).empty())
        spanned.push_back(static_cast<int32_t>(i + 1));
    EXPECT_EQ(sink.Lines(), spanned) << "round " << round << ": " << content;
    selectedLines += static_cast<int>(spanned.size());
  }
  // Without this floor the test would also pass if neither side ever found anything.
  EXPECT_GT(selectedLines, 200) << "the strings must mostly be found";
}

}  // namespace
