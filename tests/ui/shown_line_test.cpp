// The text that shows a hit's line in the column "内容" and the preview: a
// window around a first match that lies past what is shown, the ellipses,
// the marks of what matched, and a binary line's control bytes made visible.

#include "shown_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hit_line_text.h"

namespace {

MatchFinder Finder(const std::vector<std::string>& strings, SearchOptions options = 0) {
  MatchFinder finder;
  finder.Prepare(options, strings);
  return finder;
}

// As the column shows a line: 255 bytes at most, tabs as blanks.
constexpr LineShape kColumn = {60, kHitLineTextSize - 1, false, true};

ShownLine Show(const std::string& line, const MatchFinder& finder, LineShape shape = kColumn,
               bool complete = true) {
  return ShowLine(line.data(), line.size(), complete, finder, false, shape);
}

// The marked parts of a shown text.
std::vector<std::string> Marked(const ShownLine& shown) {
  std::vector<std::string> parts;
  for (const TextSpan& mark : shown.marks)
    parts.push_back(shown.text.substr(mark.start, mark.end - mark.start));
  return parts;
}

TEST(ShownLine, ATextLineDropsItsCrsShowsTabsAsBlanksAndEndsAtANul) {
  const MatchFinder none;
  EXPECT_EQ(Show("\tthree表", none).text, " three表");
  EXPECT_EQ(Show("a\rb\rc", none).text, "abc") << "a CR alone ends no line";
  EXPECT_EQ(Show(std::string("ab\0cd", 5), none).text, "ab") << "a NUL ends it as in the pane";
  EXPECT_EQ(Show("\x82", none).text, "\x82") << "a lead byte before a line end";
  const LineShape pane = {100, 1024, false, false};
  EXPECT_EQ(Show("\tx", none, pane).text, "\tx") << "the pane keeps its tabs";
}

TEST(ShownLine, ALongLineIsCutBetweenCharactersBeforeItsEllipsis) {
  const MatchFinder none;
  // Double-byte characters only: the text stops at a character's end.
  std::string line;
  for (int i = 0; i < 200; ++i)
    line += "表";
  const std::string cut = Show(line, none).text;
  EXPECT_EQ(cut, line.substr(0, kHitLineTextSize - 1 - kEllipsisSize - 1) + kEllipsis);
  const std::string ascii(1000, 'x');
  EXPECT_EQ(Show(ascii, none).text,
            ascii.substr(0, kHitLineTextSize - 1 - kEllipsisSize) + kEllipsis);
  const std::string exact(kHitLineTextSize - 1, 'x');
  EXPECT_EQ(Show(exact, none).text, exact) << "a line that fits whole has no ellipsis";
  EXPECT_EQ(Show("abc", none, kColumn, false).text, std::string("abc") + kEllipsis)
      << "a line that was read in part";
}

TEST(ShownLine, AFirstMatchPastWhatIsShownGetsAWindowWithEllipsesBeforeAndAfter) {
  // Minified text: the only hit at column 20 000 of a 40 000-byte line.
  const std::string line = std::string(20000, 'a') + "needle" + std::string(20000, 'b');
  const ShownLine shown = Show(line, Finder({"NEEDLE"}));
  const std::string context(kColumn.visible / 4, 'a');
  ASSERT_EQ(shown.text.substr(0, kEllipsisSize + context.size() + 6),
            kEllipsis + context + "needle");
  EXPECT_EQ(shown.text.size(), kHitLineTextSize - 1);
  EXPECT_EQ(shown.text.substr(shown.text.size() - kEllipsisSize), kEllipsis);
  EXPECT_EQ(Marked(shown), std::vector<std::string>{"needle"});

  // A match that ends within what is shown leaves the line at its start.
  const std::string near = std::string(50, 'a') + "needle";
  const ShownLine atStart = Show(near, Finder({"needle"}));
  EXPECT_EQ(atStart.text, near);
  EXPECT_EQ(atStart.marks, (std::vector<TextSpan>{{50, 56}}));

  // The window never starts inside a character.
  std::string kanji;
  for (int i = 0; i < 100; ++i)
    kanji += "表";
  const ShownLine shifted = Show(kanji + "xy" + "needle", Finder({"needle"}));
  const std::string body = shifted.text.substr(kEllipsisSize);
  EXPECT_EQ(body.substr(0, 2), "表");
  EXPECT_EQ(body.substr(body.size() - 8), "xyneedle");
}

TEST(ShownLine, EveryMatchOfEveryStringIsMarkedOnceFoldedAsTheSearchFolds) {
  const ShownLine shown = Show("ＡＢＣ abc ｶﾞｷﾞ ガギ 表\\", Finder({"abc", "ガ", "\\"}));
  EXPECT_EQ(Marked(shown), (std::vector<std::string>{"ＡＢＣ", "abc", "ｶﾞ", "ガ", "\\"}))
      << "the trail byte 0x5C of 表 is no backslash";
  const ShownLine exact = Show("ABC abc", Finder({"abc"}, MODE_MATCH_CASE));
  EXPECT_EQ(Marked(exact), std::vector<std::string>{"abc"});
  const ShownLine joined = Show("abcd", Finder({"abc", "bcd"}));
  EXPECT_EQ(Marked(joined), std::vector<std::string>{"abcd"}) << "overlapping matches join";
  const ShownLine tabbed = Show("a\tb", Finder({"a\tb"}));
  EXPECT_EQ(Marked(tabbed), std::vector<std::string>{"a b"}) << "a tab shown as a blank";
  const ShownLine dropped = Show("xa\r\rb", Finder({"a\r\rb"}));
  EXPECT_EQ(Marked(dropped), std::vector<std::string>{"ab"});
}

TEST(ShownLine, ABinaryLineShowsItsControlBytesAsSymbolsAndMarksTheMatchedBytes) {
  const LineShape binary = {60, kHitLineTextSize - 1, true, true};
  const std::string line("M\0Z\x01\t\r\x7F\x1B表\x82\x0Az", 13);
  const ShownLine shown = Show(line, Finder({std::string("Z\x01", 2)}, MODE_BINARY), binary);
  EXPECT_EQ(shown.text, "M^@Z^A^I^M^?^[表・^Jz")
      << "a lead byte before a byte that cannot trail stands as 「・」";
  EXPECT_EQ(Marked(shown), std::vector<std::string>{"Z^A"});
  const ShownLine raw = Show("ABC abc", Finder({"abc"}, MODE_BINARY), binary);
  EXPECT_EQ(Marked(raw), std::vector<std::string>{"abc"}) << "bytes, no folding";
  // A NUL ends no binary line: a match after it is shown.
  const std::string after = std::string(100, '\0') + "key";
  const ShownLine window = Show(after, Finder({"key"}, MODE_BINARY), binary);
  std::string nuls;
  for (size_t i = 0; i < binary.visible / 4; ++i)
    nuls += "^@";
  EXPECT_EQ(window.text, kEllipsis + nuls + "key");
  EXPECT_EQ(Marked(window), std::vector<std::string>{"key"});
}

TEST(ShownLine, AMarkCutByTheEllipsisStopsBeforeIt) {
  const std::string line = std::string(kHitLineTextSize - 4, 'x') + "needle";
  const ShownLine shown = Show(line, Finder({"needle"}), {1000, kHitLineTextSize - 1, false, true});
  ASSERT_EQ(shown.text.substr(shown.text.size() - kEllipsisSize), kEllipsis);
  ASSERT_EQ(shown.marks.size(), 1u);
  EXPECT_EQ(shown.marks[0].end, shown.text.size() - kEllipsisSize);
  EXPECT_EQ(Marked(shown), std::vector<std::string>{"n"});
}

}  // namespace
