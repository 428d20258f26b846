// The lines of hits read from their files as the search read them: the
// hit's line from its preview offset, the lines after it, UTF-8 and UTF-16
// by their own units, long lines kept in part and the hits of one file
// read on in turn.

#include "hit_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "unicode_fixture.h"

namespace {

// Builds a hit as the store would hand it out, by default for a Shift-JIS file without a mark. A
// path passed as a temporary lasts until the end of the full expression, which covers the read
// when HitOf is written inside the call.
StoredHit HitOf(const std::string& path, int64_t line, int64_t previewOffset,
                DetectedEncoding encoding = {FileEncoding::ShiftJis, 0}) {
  return StoredHit{path.c_str(),      line,
                   previewOffset,     0,
                   encoding.encoding, static_cast<uint8_t>(encoding.markSize)};
}

struct ReadLine {
  bool read;
  std::string text;
  bool complete;
};

// Uses a new reader for each hit, so the result cannot depend on where an earlier read stopped.
// Tests of reading on keep a HitLineReader of their own.
ReadLine HitLine(const StoredHit& hit, size_t limit = HitLineReader::kLineLimit) {
  HitLineReader reader;
  ReadLine line{false, "", false};
  line.read = reader.ReadHitLine(hit, limit, &line.text, &line.complete);
  return line;
}

TEST(HitLineReader, TakesTheHitsLineAsThePreviewCountsIt) {
  TempFolder folder;
  const std::string block = folder.WriteFile("b.txt", "one\r\ntwo\n\tthree表\r\nfour\n");
  struct Case {
    int64_t line;
    const char* text;
  };
  // Lines 1 and 2 are read from the file's start, later ones two lines
  // above; the CR of a CR LF end is left out.
  const Case cases[] = {{1, "one"}, {2, "two"}, {3, "\tthree表"}, {int64_t{1} << 40, "\tthree表"}};
  for (const Case& c : cases) {
    const ReadLine line = HitLine(HitOf(block, c.line, 0));
    EXPECT_TRUE(line.read && line.complete) << c.line;
    EXPECT_EQ(line.text, c.text) << c.line;
  }
  const std::string lone = folder.WriteFile("cr.txt", "a\rb\rc");
  EXPECT_EQ(HitLine(HitOf(lone, 1, 0)).text, "a\rb\rc") << "a CR alone ends no line";
  const std::string nul = folder.WriteFile("zero.txt", std::string("ab\0cd\n", 6));
  EXPECT_EQ(HitLine(HitOf(nul, 1, 0)).text, std::string("ab\0cd", 5)) << "a NUL is a byte";
  // If the lead byte took the next byte as its trail byte, the line feed would be swallowed and
  // the line would not end there.
  const std::string lead = folder.WriteFile("lead.txt", "\x82\n");
  EXPECT_EQ(HitLine(HitOf(lead, 1, 0)).text, "\x82") << "a lead byte before a line end";
  const std::string shortFile = folder.WriteFile("short.txt", "x\ny");
  // The file has two lines, "x" and an unended "y", so the third line from offset 0 does not
  // exist.
  EXPECT_FALSE(HitLine(HitOf(shortFile, 3, 0)).read) << "the file ends before the line";
  EXPECT_FALSE(HitLine(HitOf(folder.Child("missing.txt"), 1, 0)).read);
  EXPECT_FALSE(HitLine(HitOf(shortFile, 3, 1000)).read) << "an offset past a shrunk file's end";
}

TEST(HitLineReader, UnicodeFilesAreSplitByTheirOwnUnitsWithoutTheMark) {
  TempFolder folder;
  // In UTF-16 a byte 0x0A is no line feed unless its unit is 0x000A.
  const std::string text = "一\n\r\n上\r\n";  // 上 is U+4E0A
  for (const bool bigEndian : {false, true}) {
    const std::string path =
        folder.WriteFile(bigEndian ? "be.txt" : "le.txt", Utf16Of(text, bigEndian));
    const DetectedEncoding encoding = {bigEndian ? FileEncoding::Utf16Be : FileEncoding::Utf16Le,
                                       2};
    // The line comes back in the file's own byte order, not converted, so the expected text is
    // built with the same order. LineAsShiftJis does the conversion.
    std::string expected;
    AppendUnit(0x4E0A, bigEndian, &expected);
    EXPECT_EQ(HitLine(HitOf(path, 3, 0, encoding)).text, expected) << bigEndian;
    EXPECT_EQ(HitLine(HitOf(path, 2, 0, encoding)).text, "") << "a CR LF line of nothing";
    std::string first;
    AppendUnit(0x4E00, bigEndian, &first);
    EXPECT_EQ(HitLine(HitOf(path, 1, 0, encoding)).text, first) << "no mark in line 1";
  }
  const std::string utf8 = folder.WriteFile("u8.txt", "\xEF\xBB\xBF" + Utf8Of("日本\nx"));
  EXPECT_EQ(HitLine(HitOf(utf8, 1, 0, {FileEncoding::Utf8, 3})).text, Utf8Of("日本"));
  EXPECT_EQ(LineAsShiftJis(FileEncoding::Utf8, Utf8Of("日本"), true), "日本");
  // Each of the two characters takes 3 bytes in UTF-8, so 5 bytes hold the first one whole and two
  // bytes of the second. The false says that the line was cut.
  EXPECT_EQ(LineAsShiftJis(FileEncoding::Utf8, Utf8Of("日本").substr(0, 5), false), "日")
      << "a character cut at the end is left out";
  EXPECT_EQ(LineAsShiftJis(FileEncoding::ShiftJis, "日本", false), "日本");
  EXPECT_EQ(LineAsShiftJis(FileEncoding::ShiftJis, "表\x95", false), "表")
      << "a lead byte that lost its trail byte, after a trail byte 0x5C";
}

TEST(HitLineReader, ALongLineIsKeptInPartAndTheLinesAfterItStillCome) {
  TempFolder folder;
  const std::string longLine(300000, 'x');
  const std::string path = folder.WriteFile("long.txt", "a\n" + longLine + "\r\nafter\n");
  const ReadLine cut = HitLine(HitOf(path, 2, 0), 1000);
  EXPECT_TRUE(cut.read);
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.text, longLine.substr(0, 1000));

  HitLineReader reader;
  ASSERT_TRUE(reader.GoToPreview(HitOf(path, 2, 0)));
  std::string line;
  bool complete = false;
  ASSERT_TRUE(reader.NextLine(10, &line, &complete));
  EXPECT_EQ(line, "a");
  ASSERT_TRUE(reader.NextLine(10, &line, &complete));
  EXPECT_FALSE(complete);
  ASSERT_TRUE(reader.NextLine(10, &line, &complete));
  EXPECT_EQ(line, "after") << "read on past the rest of the long line";
  EXPECT_TRUE(complete);
  EXPECT_FALSE(reader.NextLine(10, &line, &complete)) << "the file's end";

  // A line past what is passed over leaves no next line.
  const std::string huge(HitLineReader::kPassLimit + 200000, 'y');
  const std::string hugePath = folder.WriteFile("huge.txt", huge + "\nl2\nl3\nl4\n");
  ASSERT_TRUE(reader.GoToPreview(HitOf(hugePath, 1, 0)));
  ASSERT_TRUE(reader.NextLine(100, &line, &complete));
  EXPECT_FALSE(complete);
  EXPECT_FALSE(reader.NextLine(100, &line, &complete));
  const int64_t line2 = static_cast<int64_t>(huge.size() + 1);
  // The same reader is used on purpose: its last NextLine failed, and that must not spoil a later
  // hit in the same file.
  ASSERT_TRUE(reader.ReadHitLine(HitOf(hugePath, 4, line2), 100, &line, &complete))
      << "a hit is sought again from its own preview offset";
  EXPECT_EQ(line, "l4");
}

TEST(HitLineReader, TheHitsOfAFileAreReadOnInTurnAndSoughtOutOfTurn) {
  TempFolder folder;
  std::string text;
  for (int line = 1; line <= 400; ++line)
    text += "line " + std::to_string(line) + "\n";
  const std::string path = folder.WriteFile("many.txt", text);
  auto offsetOf = [&text](int line) {
    size_t offset = 0;
    for (int i = 1; i < line - 2; ++i)
      offset = text.find('\n', offset) + 1;
    return static_cast<int64_t>(offset);
  };
  HitLineReader reader;
  std::string line;
  bool complete = false;
  for (const int number : {1, 2, 5, 60, 61, 300, 7, 400}) {
    ASSERT_TRUE(reader.ReadHitLine(HitOf(path, number, offsetOf(number)), 100, &line, &complete))
        << number;
    EXPECT_EQ(line, "line " + std::to_string(number));
  }
}

TEST(HitLineReader, LinesOfHitsTakenInTurnsComeInTheirOrder) {
  // The hits of several files, each line of each file in turn, as rows
  // sorted by line number take them, and a file that cannot be read.
  TempFolder folder;
  constexpr int kFiles = 5;
  constexpr int kLines = 30;
  std::string text;
  // The leading 0 fills index 0, so that starts[n] is the offset of line n, counted from 1.
  std::vector<int64_t> starts = {0};
  for (int line = 1; line <= kLines; ++line) {
    starts.push_back(static_cast<int64_t>(text.size()));
    text += "line " + std::to_string(line) + "\n";
  }
  std::vector<std::string> paths;
  for (int file = 0; file < kFiles; ++file)
    paths.push_back(folder.WriteFile("f" + std::to_string(file) + ".txt", text));
  // Its hits are stored like the others although there is no file, so the failure comes only when
  // the lines are read.
  paths.push_back(folder.Child("missing.txt"));
  HitStore store;
  for (const std::string& path : paths)
    for (int line = 1; line <= kLines; ++line)
      ASSERT_TRUE(store.Add(Hit{path.c_str(), line, path.c_str(),
                                line > 2 ? starts[static_cast<size_t>(line - 2)] : 0}));
  std::vector<uint32_t> byLine;
  // The hits were added file by file, 30 to a file, so line index 4 of file 2 is hit 2 * 30 + 4 =
  // 64. Looping over the lines outside and the files inside makes the reads change file at each
  // step.
  for (int line = 0; line < kLines; ++line)
    for (size_t file = 0; file < paths.size(); ++file)
      byLine.push_back(static_cast<uint32_t>(file * kLines + static_cast<size_t>(line)));
  std::vector<std::string> seen;
  ForEachHitLine(store, byLine, 100,
                 [&](const StoredHit& hit, const std::string& line, bool whole) {
                   // Holds for the missing file too: its hits are still reported, with an empty
                   // line that counts as whole, so no row is dropped.
                   EXPECT_TRUE(whole);
                   seen.push_back(std::to_string(hit.lineNumber) + "=" + line);
                 });
  ASSERT_EQ(seen.size(), byLine.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    const size_t number = i / paths.size() + 1;
    const bool missing = i % paths.size() == paths.size() - 1;
    EXPECT_EQ(seen[i],
              std::to_string(number) + "=" + (missing ? "" : "line " + std::to_string(number)))
        << i;
  }
}

}  // namespace
