/*
 * Runs regular expressions over small files and compares the hits with expected line numbers, or
 * with the hits of a plain string search. ScanPrepared builds the scanner, scans one file into a
 * LineTextSink and returns the hits beside the line texts. The sink rebuilds a line that spans
 * blocks from the bytes it kept in PassBlock, so blocks must reach it in file order, before the
 * hit that ends in a later one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "recording_sink.h"
#include "regex/regex.h"
#include "scan/scanner.h"
#include "scan/search_run.h"
#include "scan_helpers.h"

namespace {

// Records each hit with its line's text, taken from the block it ends in
// and the blocks passed before it.
class LineTextSink : public RecordingSink {
 public:
  // Line and block positions are file offsets, so the block's offset is subtracted to index its
  // bytes. A line that began earlier is the carried bytes plus this block up to the line's end. If
  // its start is not the carried one, the text stays empty and the comparison of texts fails.
  void AddHitWithLine(const Hit& hit, const HitLine& line) override {
    AddHit(hit);
    const auto* bytes = reinterpret_cast<const char*>(line.block.bytes);
    std::string text;
    if (line.start >= line.block.offset)
      text.assign(bytes + (line.start - line.block.offset),
                  static_cast<size_t>(line.end - line.start));
    else if (line.start == carryStart_)
      text = carry_ + std::string(bytes, static_cast<size_t>(line.end - line.block.offset));
    texts.push_back(text);
  }
  // Keeps the unfinished line at the end of a block. For a block at 100 with 50 bytes and a line
  // start of 140, the last 10 bytes replace the carry. If the next block, at 150, still reports
  // 140, the line covers all of it and the whole block is appended.
  void PassBlock(const ScannedBlock& block, int64_t lineStart) override {
    const auto* bytes = reinterpret_cast<const char*>(block.bytes);
    if (lineStart >= block.offset) {
      carryStart_ = lineStart;
      carry_.assign(bytes + (lineStart - block.offset),
                    static_cast<size_t>(block.offset + block.size - lineStart));
    } else {
      carry_.append(bytes, block.size);
    }
  }
  std::vector<std::string> texts;

 private:
  std::string carry_;
  // No line starts at -1, so nothing matches the carry before the first block is passed.
  int64_t carryStart_ = -1;
};

struct Scanned {
  std::vector<RecordedHit> hits;
  std::vector<std::string> texts;
};

// Also checks that the run's FoundAny flag agrees with whether the sink got a hit. A scanner that
// was not prepared fails the test and gives an empty result instead of being used.
Scanned ScanPrepared(SearchOptions options, const std::string& path,
                     const std::vector<std::string>& strings) {
  PreparedScanner scanner(options, strings);
  EXPECT_TRUE(scanner.prepared());
  // The run takes a pointer to the sink, so the sink is declared first and outlives it.
  LineTextSink sink;
  SearchRun run(&sink);
  if (scanner.prepared())
    ScanFile(scanner.search(), path.c_str(), run);
  EXPECT_EQ(run.FoundAny.load() != 0, !sink.hits.empty()) << path;
  return {sink.hits, sink.texts};
}

std::vector<int32_t> LinesOf(const Scanned& scanned) {
  std::vector<int32_t> lines;
  for (const RecordedHit& hit : scanned.hits)
    lines.push_back(static_cast<int32_t>(hit.lineNumber));
  return lines;
}

// Without a byte-order mark.
std::string Utf16LeUnits(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    // The zero high byte is right for ASCII input only.
    out += c;
    out += '\0';
  }
  return out;
}

std::string Utf16Le(const std::string& ascii) { return "\xFF\xFE" + Utf16LeUnits(ascii); }

class RegexScannerTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

// Shift-JIS and UTF-8 forms of the texts of the cases.
#define SJIS_SETTEI "\x90\xDD\x92\xE8"          // 設定
// Macros rather than constants, so that they join neighbouring literals. The literal boundary also
// ends a hex escape, which would otherwise swallow a following digit or letter from a to f.
#define SJIS_GAIDO "\x83\x4B\x83\x43\x83\x68"   // ガイド
#define SJIS_HALF_GAIDO "\xB6\xDE\xB2\xC4\xDE"  // ｶﾞｲﾄﾞ
#define SJIS_A_N "[\x83\x41-\x83\x93]"          // [ア-ン]
#define UTF8_SETTEI "\xE8\xA8\xAD\xE5\xAE\x9A"
#define UTF8_HALF_GAIDO "\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBD\xB2\xEF\xBE\x84\xEF\xBE\x9E"

TEST_F(RegexScannerTest, MatchesTheLinesOfEachEncoding) {
  struct Case {
    const char* what;
    std::string content;
    // Written in Shift-JIS whatever the encoding of the file, so one pattern is tried on UTF-8,
    // EUC-JP and ISO-2022-JP texts alike.
    std::vector<std::string> patterns;
    // MODE_REGEX is added in the loop below.
    SearchOptions options;
    std::vector<int32_t> lines;
  };
  const Case cases[] = {
      {"a literal filtered first",
       "a=1\n" SJIS_SETTEI " = 42\n" SJIS_SETTEI "=x\n",
       {SJIS_SETTEI "\\s*=\\s*\\d+"},
       0,
       {2}},
      {"the same in UTF-8",
       "\xEF\xBB\xBF"
       "a\n" UTF8_SETTEI "=7\n",
       {SJIS_SETTEI "\\s*=\\s*\\d+"},
       0,
       {2}},
      {"the same in UTF-16", Utf16Le("x=1\ny\n"), {"\\w=\\d"}, 0, {1}},
      // あいう設定 = 12 です, and ほかの行です
      {"EUC-JP",
       "\xA4\xA2\xA4\xA4\xA4\xA6\xC0\xDF\xC4\xEA = 12 \xA4\xC7\xA4\xB9\n"
       "\xA4\xDB\xA4\xAB\xA4\xCE\xB9\xD4\xA4\xC7\xA4\xB9\n",
       {SJIS_SETTEI "\\s*=\\s*\\d+", "^\x82\xD9.{2}\x8D\x73"},
       MODE_ANY,
       {1, 2}},
      {"ISO-2022-JP",
       "\x1B$B$\"$$$&@_Dj\x1B(B = 12 \x1B$B$G$9\x1B(B\n"
       "\x1B$B$[$+$N9T$G$9\x1B(B\n",
       {SJIS_SETTEI "\\s*=\\s*\\d+", "^\x82\xD9.{2}\x8D\x73"},
       MODE_ANY,
       {1, 2}},
      {"no literal: the whole text",
       "1999-12-31\nno\nx2024-01-02y\n",
       {"\\d{4}-\\d{2}-\\d{2}"},
       0,
       {1, 3}},
      {". is a whole double-byte character", SJIS_SETTEI "\n", {"^..$"}, 0, {1}},
      {". never takes a trail byte 0x5C", "\x95\x5C\n", {"^.$"}, 0, {1}},
      {"no match inside a character", "\x83\x41\n", {"A"}, MODE_MATCH_CASE, {}},
      {"case folded", "ABC\nabc\n\x82\x60\x82\x61\x82\x62\n", {"abc"}, 0, {1, 2, 3}},
      {"case kept", "ABC\nabc\n", {"abc"}, MODE_MATCH_CASE | MODE_MATCH_WIDTH, {2}},
      {"width folded", SJIS_HALF_GAIDO "\n", {SJIS_GAIDO}, 0, {1}},
      {"width folded in UTF-8", UTF8_HALF_GAIDO "\n", {SJIS_GAIDO}, 0, {1}},
      {"width kept", SJIS_HALF_GAIDO "\n", {SJIS_GAIDO}, MODE_MATCH_WIDTH, {}},
      {"a range takes half-width katakana", "\xB1\n\x83\x41\nx\n", {"^" SJIS_A_N "$"}, 0, {1, 2}},
      {"AND across patterns", "ab 12\nab\n12\n", {"a\\w", "\\d\\d"}, 0, {1}},
      {"OR across patterns", "ab\n12\nno\n", {"a\\w", "\\d\\d"}, MODE_ANY, {1, 2}},
      {"OR with literals",
       "Config\nFooConfig\nBar\n",
       {"[A-Z][a-z]+Config", "Bar"},
       MODE_ANY,
       {2, 3}},
      {"a match across lines counts where it ends", "a\nb\nc\n", {"a\\nb"}, 0, {2}},
      {"binary on bytes", "\x83\x41\n", {"A"}, MODE_BINARY, {1}},
      {"binary . is a byte", "\x90\xDD\n", {"^..$"}, MODE_BINARY, {1}},
  };
  for (const Case& c : cases) {
    const std::string path = folder.WriteFile("case.txt", c.content);
    EXPECT_EQ(LinesOf(ScanPrepared(c.options | MODE_REGEX, path, c.patterns)), c.lines) << c.what;
  }
}

// A pattern of plain characters finds the hits of the string, with their
// preview offsets and line texts, whether its literal filters the lines or
// the automaton runs over the whole text; the lines are lent whole.
TEST_F(RegexScannerTest, GivesThePlainHitsForAPlainPattern) {
  const std::string lines = "one\r\nkey two\r\n\nthree key\nfour\nkey";
  // A line's text stops before its line feed but keeps the carriage return; the last line has
  // neither.
  const std::vector<std::string> texts = {"key two\r", "three key", "key"};
  std::vector<std::string> utf16Texts;
  for (const std::string& text : texts)
    utf16Texts.push_back(Utf16LeUnits(text));
  const struct {
    std::string content;
    std::vector<std::string> texts;
  } files[] = {{lines, texts}, {"\xEF\xBB\xBF" + lines, texts}, {Utf16Le(lines), utf16Texts}};
  for (const auto& file : files) {
    const std::string path = folder.WriteFile("plain.txt", file.content);
    const Scanned plain = ScanPrepared(0, path, {"key"});
    // Without this count, two empty results would compare as equal below.
    ASSERT_EQ(plain.hits.size(), 3u);
    // Each form finds just "key" in this text: the repeated e occurs once, and "kex" does not
    // occur.
    for (const char* pattern : {"key", "k(?:ey|ey)", "ke+y|kex"}) {
      const Scanned regex = ScanPrepared(MODE_REGEX, path, {pattern});
      EXPECT_EQ(regex.hits, plain.hits) << pattern;
      EXPECT_EQ(regex.texts, file.texts) << pattern;
    }
  }
}

TEST_F(RegexScannerTest, RefusesAPatternThatDoesNotCompile) {
  // The second pattern leaves its group open; one such pattern is enough to refuse the whole set,
  // although "ok" compiles.
  PreparedScanner scanner(MODE_REGEX, {"ok", "(a"});
  EXPECT_FALSE(scanner.prepared());
}

TEST_F(RegexScannerTest, ABacktrackingPatternEndsOverALongLine) {
  // One line of 1,048,576 letters without a line feed. Nested stars can split a run of a in
  // exponentially many ways, so a matcher that tried each of them would not finish.
  const std::string path = folder.WriteFile("a.txt", std::string(1 << 20, 'a'));
  EXPECT_TRUE(ScanPrepared(MODE_REGEX, path, {"(a*)*b"}).hits.empty());
  EXPECT_EQ(LinesOf(ScanPrepared(MODE_REGEX, path, {"(a*)*$"})), std::vector<int32_t>{1});
}

}  // namespace
