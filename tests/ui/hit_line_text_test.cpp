// The hit's own line for the column "内容" and the copy, cut from the bytes
// read at its preview offset.

#include <gtest/gtest.h>

#include <string>

#include "hit_line_text.h"

namespace {

std::string Cut(const std::string& bytes, int64_t lineNumber) {
  char text[kHitLineTextSize];
  CutHitLine(bytes.data(), bytes.size(), lineNumber, text);
  return text;
}

TEST(HitLineText, TakesTheHitsLineAsThePreviewCountsIt) {
  const std::string block = "one\r\ntwo\n\tthree表\r\nfour\n";
  struct Case {
    int64_t line;
    const char* text;
  };
  // Lines 1 and 2 are read from the file's start, later ones two lines above.
  const Case cases[] = {{1, "one"}, {2, "two"}, {3, " three表"}, {int64_t{1} << 40, " three表"}};
  for (const Case& c : cases)
    EXPECT_EQ(Cut(block, c.line), c.text) << c.line;
  EXPECT_EQ(Cut(std::string("ab\0cd\n", 6), 1), "ab") << "a NUL ends it as in the pane";
  EXPECT_EQ(Cut("a\rb\rc", 1), "abc") << "a CR alone ends no line";
  EXPECT_EQ(Cut("x\ny", 3), "") << "the block ends before the line";
  EXPECT_EQ(Cut("\x82\n", 1), "\x82") << "a lead byte before a line end";
}

TEST(HitLineText, ALongLineIsCutBetweenCharacters) {
  // Double-byte characters only: the byte left over stays empty.
  std::string line;
  for (int i = 0; i < 200; ++i)
    line += "表";
  const std::string cut = Cut(line + "\n", 1);
  EXPECT_EQ(cut.size(), kHitLineTextSize - 2);
  EXPECT_EQ(cut, line.substr(0, kHitLineTextSize - 2));
  const std::string ascii(1000, 'x');
  EXPECT_EQ(Cut(ascii, 1), ascii.substr(0, kHitLineTextSize - 1));
}

}  // namespace
