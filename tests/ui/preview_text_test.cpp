// The preview's text from a hit's file: five lines joined by CR LF, CRs
// dropped, a NUL ending it, and the hit's line shown with its matches
// marked and a window around the first when it lies far in.

#include "preview_text.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace {

// Writes bytes to a temporary file, builds the preview of one hit in it and compares text, marks
// and the start of the hit's line. A test prepares finder first, if it wants marks, and then calls
// Preview, which returns the text and leaves the whole result in shown until the next call. The
// hit made here holds only a pointer to the path's characters, so the string must outlive it.
StoredHit HitOf(const std::string& path, int64_t line, int64_t previewOffset) {
  return StoredHit{path.c_str(), line, previewOffset, 0, FileEncoding::ShiftJis, 0};
}

class PreviewTextTest : public ::testing::Test {
 protected:
  std::string Preview(const std::string& bytes, int64_t line = 1, int64_t offset = 0) {
    // Kept in a member because the hit points into this string while BuildPreview runs.
    path_ = folder_.WriteFile("p.txt", bytes);
    HitLineReader reader;
    PreviewText preview;
    EXPECT_TRUE(BuildPreview(reader, HitOf(path_, line, offset), finder, 100, &preview));
    shown = preview;
    return preview.text;
  }

  MatchFinder finder;
  PreviewText shown;

 private:
  TempFolder folder_;
  std::string path_;
};

TEST_F(PreviewTextTest, DropsCrShowsLfAsCrLfAndStopsAtTheFifthLf) {
  struct Case {
    std::string bytes, shown;
  };
  // The fifth LF ends the text and is not shown itself: "5" has no CR LF after it, and 8191 LFs
  // leave four line ends.
  const Case cases[] = {
      {"a\r\nb\nc\rd\n", "a\r\nb\r\ncd\r\n"},
      {"1\n2\n3\n4\n5\n6\n", "1\r\n2\r\n3\r\n4\r\n5"},
      {std::string("ab\0cd\nef\n", 9), "ab"},
      {"", ""},
      {std::string(8191, '\n'), "\r\n\r\n\r\n\r\n"},
      {"x\nhit\n", "x\r\nhit\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Preview(c.bytes), c.shown);
}

TEST_F(PreviewTextTest, TheHitsLineIsTheThirdWithItsMatchesMarked) {
  finder.Prepare(0, {"hit"});
  const std::string text = Preview("one\ntwo\nHIT here hit\nfour\nfive\nsix\n", 3, 0);
  EXPECT_EQ(text, "one\r\ntwo\r\nHIT here hit\r\nfour\r\nfive");
  // "one" and "two" take 5 bytes each with their CR LF, so the hit's line starts at 10.
  ASSERT_EQ(shown.hitLineStart, 10u);
  ASSERT_EQ(shown.marks.size(), 2u);
  EXPECT_EQ(text.substr(shown.marks[0].start, 3), "HIT");
  EXPECT_EQ(text.substr(shown.marks[1].start, 3), "hit");
  EXPECT_EQ(Preview("one\n", 3, 0), "one\r\n");
  EXPECT_EQ(shown.hitLineStart, std::string::npos) << "the file ends before the hit's line";
}

TEST_F(PreviewTextTest, ALongHitLineShowsAWindowAroundItsMatchAndTheLinesAfterIt) {
  finder.Prepare(0, {"needle"});
  const std::string line = std::string(20000, 'a') + "needle" + std::string(20000, 'b');
  const std::string text = Preview("before\n" + line + "\nafter\n", 2, 0);
  const size_t needle = text.find("needle");
  ASSERT_NE(needle, std::string::npos);
  EXPECT_EQ(text.substr(0, 8 + kEllipsisSize), std::string("before\r\n") + kEllipsis);
  // The tail "\r\nafter\r\n" is 9 bytes, and the closing ellipsis stands right before it.
  EXPECT_EQ(text.substr(text.size() - 9 - kEllipsisSize), kEllipsis + std::string("\r\nafter\r\n"));
  ASSERT_EQ(shown.marks.size(), 1u);
  // Marks count from the start of the whole text, not from the hit's line.
  EXPECT_EQ(shown.marks[0].start, needle);
  EXPECT_LT(text.size(), kPreviewTextSize);
}

}  // namespace
