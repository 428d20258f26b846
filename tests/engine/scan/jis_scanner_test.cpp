// The text scanner on EUC-JP and ISO-2022-JP files: the same hits as the
// Shift-JIS versions of the same texts, and against the plain loop of
// reference_jis_scanner on random bytes, malformed ones and escape
// sequences in every place included.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filter/byte_filter.h"
#include "filter_paths.h"
#include "fixture.h"
#include "jis_fixture.h"
#include "unicode_fixture.h"
#include "reference_jis_scanner.h"
#include "reference_scanner.h"
#include "scan/reader.h"
#include "scan_helpers.h"
#include "text/unicode_text.h"

namespace {

// Checks the text scanner on EUC-JP and ISO-2022-JP files against two yardsticks: a plain
// reference scanner on the same file, and the scanner's own line numbers on a Shift-JIS file of
// the same text. Texts and search strings start out as Shift-JIS, and only the file's bytes are
// encoded before they go to the temporary folder. Raw byte rounds go the other way, turning the
// bytes into Shift-JIS to draw strings from. The random tests use fixed seeds and count the scans
// with hits, so that two empty results agreeing cannot pass for success.
const FileEncoding kEncodings[] = {FileEncoding::EucJp, FileEncoding::Iso2022Jp};

// Whatever is not EUC-JP is named ISO-2022-JP, which holds only while kEncodings lists these two;
// Encode chooses in the same way.
const char* NameOf(FileEncoding encoding) {
  return encoding == FileEncoding::EucJp ? "EUC-JP" : "ISO-2022-JP";
}

std::string Encode(const std::string& shiftJis, FileEncoding encoding) {
  return encoding == FileEncoding::EucJp ? EucJpOf(shiftJis) : JisOf(shiftJis);
}

// Every file read in the one encoding, as kestrine-grep --file-encoding
// reads them.
std::vector<RecordedHit> ScanAs(FileEncoding encoding, SearchOptions options,
                                const std::string& path, const std::vector<std::string>& strings) {
  // The encoding is given here, so the file's bytes are not asked for it as they are in a plain
  // ScanTextFile run.
  const PreparedScanner scanner(options, strings, false, encoding);
  RecordingSink sink;
  SearchRun run(&sink);
  ScanFile(scanner.search(), path.c_str(), run);
  return sink.hits;
}

std::vector<RecordedHit> ReferenceAs(FileEncoding encoding, SearchOptions options,
                                     const std::string& path,
                                     const std::vector<std::string>& strings) {
  RecordingSink sink;
  SearchRun run(&sink);
  const SearchStrings search(strings);
  // Takes the same options and strings as ScanAs on the same path, so the two hit lists can be
  // compared whole.
  ReferenceScanJisFile(encoding, options, path.c_str(), search.count(), search.strings(),
                       search.kindMaps(), run);
  return sink.hits;
}

// Line numbers are what two encodings of one text have in common: the hits themselves come from
// files with different names and different bytes.
std::vector<int64_t> LinesOf(const std::vector<RecordedHit>& hits) {
  std::vector<int64_t> lines;
  for (const RecordedHit& hit : hits)
    lines.push_back(hit.lineNumber);
  return lines;
}

class JisScanTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

// Pieces of Shift-JIS text that both encodings hold.
const char* const kPieces[] = {
    "a",  "b",    "A",  "n",  "e",  "ab", "aab", "ａ", "Ａ", "ｂ",   "ｶ",    "ｶﾞ",
    "ﾊﾟ", "ﾞ",    "ﾟ",  "ｱ",  "カ", "ガ", "パ",  "ヵ", "表", "検索", "日本", "〜",
    "①",  "\r\n", "\n", "\n", " ",  "\"", "゛",  "“",  "　", "ー",   "｡",
};
// Draws are taken modulo this count, so adding or removing a piece changes every seeded round and
// may shift the hit totals the tests ask for.
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

// No pieces give an empty text. Three of the 35 pieces end a line, so a text of 99 pieces has
// about eight line ends.
std::string RandomShiftJis(std::mt19937& random, size_t pieces) {
  std::string text;
  while (pieces-- > 0)
    text += kPieces[random() % kPieceCount];
  return text;
}

// A string: a piece of the text, so that it is found, or a typed piece.
std::string RandomString(std::mt19937& random, const std::string& shiftJis) {
  // The test for an empty text also keeps the modulo by its size below from dividing by zero.
  if (random() % 3 == 0 || shiftJis.empty())
    return kPieces[random() % kPieceCount];
  // Cuts one to six bytes at any byte offset, so a string may begin with the second half of a
  // character or end with the first half of one.
  std::string piece = shiftJis.substr(random() % shiftJis.size(), 1 + random() % 6);
  // Keeps what stands before the first zero byte. Without one, find gives npos and the piece stays
  // whole; if nothing is left, "a" is used, so no search string is ever empty.
  piece = piece.substr(0, piece.find('\0'));
  return piece.empty() ? "a" : piece;
}

TEST_F(JisScanTest, FindsTheLinesOfTheShiftJisTextInEachEncoding) {
  const std::vector<std::string> searches[] = {
      {"abc"}, {"テスト"}, {"日本語のａｂｃ"}, {"ｱｲｳ"}, {"アイウ"}, {"abc", "です"},
  };
  for (const FileEncoding encoding : kEncodings) {
    const std::string shiftJis = folder.WriteFile("sjis.txt", kFourLinesAndAiu);
    const std::string path = folder.WriteFile("jis.txt", Encode(kFourLinesAndAiu, encoding));
    for (const std::vector<std::string>& strings : searches)
      for (SearchOptions options = 0; options < 16; options += 2) {
        // The options run through 0, 2, 4 up to 14, eight values with the lowest bit clear. The
        // Shift-JIS scan sets the expected lines for both scans below.
        const std::vector<RecordedHit> expected =
            ScanForHits(ScanTextFile, options, shiftJis, strings);
        EXPECT_EQ(LinesOf(ScanForHits(ScanTextFile, options, path, strings)), LinesOf(expected))
            << NameOf(encoding) << " told by its bytes: " << strings[0] << ", options " << options;
        EXPECT_EQ(LinesOf(ScanAs(encoding, options, path, strings)), LinesOf(expected))
            << NameOf(encoding) << ": " << strings[0] << ", options " << options;
      }
  }
}

// Random Shift-JIS text in both encodings: the hits of the Shift-JIS file,
// line for line, on each path of the filter.
class JisOracleTest : public JisScanTest, public ::testing::WithParamInterface<FilterPath> {
 protected:
  // The cap is set by a free function and outlives the fixture, so TearDown has to put it back or
  // the tests that follow would run under this parameter's cap.
  void SetUp() override { CapFilterPath(GetParam()); }
  void TearDown() override { CapFilterPath(FilterPath::Avx512); }

  // The encoding's file against the reference and against the Shift-JIS
  // file's lines; returns the runs with hits.
  int ExpectSameHits(const std::string& shiftJis, const std::vector<std::string>& strings,
                     FileEncoding encoding, const std::string& what) {
    const std::string sjisPath = folder.WriteFile("sjis.txt", shiftJis);
    const std::string path = folder.WriteFile("case.txt", Encode(shiftJis, encoding));
    int withHits = 0;
    for (SearchOptions options = 0; options < 16; options += 2) {
      const std::vector<RecordedHit> hits = ScanAs(encoding, options, path, strings);
      // Whole hits can be compared here because both scanners read the same file; the check after
      // it has to make do with line numbers.
      EXPECT_EQ(hits, ReferenceAs(encoding, options, path, strings)) << what << ", " << options;
      EXPECT_EQ(LinesOf(hits), LinesOf(ScanForHits(ScanTextFile, options, sjisPath, strings)))
          << what << ", " << options << ": the Shift-JIS file's lines";
      // Adds one for each option value with a hit, so a call returns 0 to 8.
      withHits += !hits.empty();
    }
    return withHits;
  }
};

// Each TEST_P of the suite runs once for each filter path; the plain TEST_F above runs once, with
// no cap set by this fixture.
INSTANTIATE_TEST_SUITE_P(FilterPaths, JisOracleTest, EveryFilterPath(), FilterPathName);

TEST_P(JisOracleTest, GivesTheHitsOfTheShiftJisTextOnRandomText) {
  std::mt19937 random(20260104);
  int withHits = 0;
  for (int round = 0; round < 240; ++round) {
    // Even rounds take EUC-JP and odd ones ISO-2022-JP, 120 rounds each.
    const FileEncoding encoding = kEncodings[round % 2];
    const std::string text = RandomShiftJis(random, random() % 100);
    std::vector<std::string> strings;
    // Every eighth round searches for 1 to 32 strings at once, the others for 1 to 3.
    const int count = 1 + (round % 8 == 0 ? random() % 32 : random() % 3);
    for (int i = 0; i < count; ++i)
      strings.push_back(RandomString(random, text));
    withHits += ExpectSameHits(text, strings, encoding,
                               std::string(NameOf(encoding)) + " round " + std::to_string(round));
    // Stops at the first failing round, so that the output shows one case and not hundreds that
    // follow from it.
    if (HasFailure())
      return;
  }
  // 240 rounds of eight option values make 1920 scans, of which more than 900 must have hits.
  EXPECT_GT(withHits, 900) << "the strings drawn from the text must mostly be found";
}

// Characters, escape sequences and matches on the seam of two read
// requests, at every offset around it.
TEST_P(JisOracleTest, KeepsCharactersWholeAcrossTheSeamOfTwoReads) {
  struct Seam {
    std::string text;
    std::vector<std::string> strings;
  };
  // The last text is searched for a string with a line feed inside. No hits are written down for
  // any seam: the scanner and the reference only have to agree.
  const Seam seams[] = {
      {"xｶﾞy\n", {"ガ", "ｶ"}},  {"x日本\n", {"日本", "本"}}, {"aｱ検a\n", {"aｱ検a", "検a"}},
      {"needle\n", {"needle"}}, {"ab\ncd\n", {"b\nc"}},
  };
  for (const FileEncoding encoding : kEncodings)
    for (const Seam& seam : seams) {
      const std::string bytes = Encode(seam.text, encoding);
      // The number of the seam's bytes that fall into the first read. With the seven bytes of
      // "needle" and its line feed in EUC-JP and a value of 3, "nee" ends the first read and "dle"
      // begins the second. At 0 the text starts the second read, and at its full size it ends the
      // first.
      for (size_t before = 0; before <= bytes.size(); ++before) {
        std::string filler(kReadRequestSize - before, 'x');
        // A line feed at 30, 61, 92 and so on keeps the filler's lines at 30 letters, so the seam
        // does not stand at the end of one huge line.
        for (size_t i = 30; i < filler.size(); i += 31)
          filler[i] = '\n';
        // The filler is ASCII in both encodings: the seam's bytes stay whole.
        const std::string path = folder.WriteFile("seam.txt", filler + bytes + "tail\n");
        for (const SearchOptions options : {0, MODE_ANY})
          EXPECT_EQ(ScanAs(encoding, options, path, seam.strings),
                    ReferenceAs(encoding, options, path, seam.strings))
              << NameOf(encoding) << " " << seam.text << " at seam offset " << before;
      }
      if (HasFailure())
        return;
    }
}

// Raw bytes: malformed characters, escape sequences in any set and cut
// ones, bytes of 0x80 and above, a voicing mark after an escape sequence.
const char* const kRawEucJp[] = {
    "a",
    "ab",
    "\xA4\xA2",
    "\xB8\xA1",
    "\x8E\xB6",
    "\x8E\xDE",
    "\x8E\xB6\x8E\xDE",
    "\x8F\xB0\xA1",
    "\xA4",
    "\x8E",
    "\x8F",
    "\x8F\xA1",
    "\x8E\xE0",
    "\xFF",
    "\x80",
    "\n",
    "\r\n",
    " ",
    "\xA1\n",
    "\x8E\n",
    "\xA1\xC1",
};
// A piece without an escape sequence is read in the set that the last sequence before it chose, so
// the same bytes can stand for different characters from one place to the next.
const char* const kRawJis[] = {
    "a",
    "ab",
    "\x1B$B",
    "\x1B$@",
    "\x1B(B",
    "\x1B(J",
    "\x1B(I",
    "\x1B$(D",
    "\x1B",
    "\x1B$",
    "\x1B(",
    "\x1B(X",
    "\x1B$(",
    "$B",
    "8!",
    "6^",
    "6",
    "^",
    "$",
    "(",
    "\n",
    "\r\n",
    " ",
    "\x80",
    "\xB6",
    "!",
    "!!",
    "\x7F",
    "\x1B$B8!:w\x1B(B",
    "\x1B(I6\x1B(I^",
};

// The pieces are joined with nothing between them, so a cut character or sequence runs into the
// next piece and makes forms that the tables do not list.
std::string RandomRaw(std::mt19937& random, FileEncoding encoding, size_t pieces) {
  std::string text;
  while (pieces-- > 0) {
    if (encoding == FileEncoding::EucJp)
      text += kRawEucJp[random() % (sizeof kRawEucJp / sizeof kRawEucJp[0])];
    else
      text += kRawJis[random() % (sizeof kRawJis / sizeof kRawJis[0])];
  }
  return text;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  // The bytes are taken as unsigned: a negative char would shift to a negative index into kHex.
  // The byte 0x1B comes out as "1B ".
  for (const unsigned char c : bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    out += ' ';
  }
  return out;
}

std::string Describe(const std::vector<std::string>& strings) {
  std::string out;
  for (const std::string& s : strings)
    out += "[" + Hex(s) + "] ";
  return out;
}

// The Shift-JIS text of a file's bytes, to draw strings from.
std::string ShiftJisOf(const std::string& bytes, FileEncoding encoding) {
  // The buffer is as long as the input, so this relies on the conversion never writing more bytes
  // than it reads.
  std::string out(bytes.size(), '\0');
  size_t taken = 0;
  // The conversion finishes before resize runs and cuts the text to the count it returned. An
  // empty input is allowed, as out[0] of an empty string is its terminator.
  out.resize(ConvertToShiftJis(encoding, reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size(), false, &out[0], &taken));
  return out;
}

TEST_P(JisOracleTest, ReportsWhatTheReferenceReportsOnRawBytes) {
  std::mt19937 random(40104);
  int withHits = 0;
  for (int round = 0; round < 300; ++round) {
    const FileEncoding encoding = kEncodings[round % 2];
    const std::string bytes = RandomRaw(random, encoding, random() % 120);
    // Search strings are Shift-JIS whatever the file's encoding, so they are drawn from the
    // converted text and not from the raw bytes.
    const std::string shiftJis = ShiftJisOf(bytes, encoding);
    std::vector<std::string> strings;
    const int count = 1 + random() % 3;
    for (int i = 0; i < count; ++i)
      strings.push_back(RandomString(random, shiftJis));
    const std::string path = folder.WriteFile("raw.txt", bytes);
    for (SearchOptions options = 0; options < 16; options += 2) {
      const std::vector<RecordedHit> hits = ScanAs(encoding, options, path, strings);
      EXPECT_EQ(hits, ReferenceAs(encoding, options, path, strings))
          << NameOf(encoding) << " round " << round << ", options " << options << ": " << Hex(bytes)
          << "strings " << Describe(strings);
      withHits += !hits.empty();
      // Told by its bytes, whatever it is taken for.
      EXPECT_EQ(ScanForHits(ScanTextFile, options, path, strings),
                ScanForHits(ReferenceScanDetectedTextFile, options, path, strings))
          << NameOf(encoding) << " round " << round << " detected, options " << options;
    }
    if (HasFailure())
      return;
  }
  // Of 2400 scans more than 600 must have hits, a lower share than on the well-formed text above.
  EXPECT_GT(withHits, 600);
}

// Long lines of one set, which the filter's stops look back over, and
// escape sequences on either side of each vector.
TEST_P(JisOracleTest, ReportsWhatTheReferenceReportsOnLongLines) {
  std::mt19937 random(104);
  for (int round = 0; round < 16; ++round) {
    const FileEncoding encoding = kEncodings[round % 2];
    // Every fourth round joins 30000 pieces, the others 2000.
    std::string bytes = RandomRaw(random, encoding, round % 4 == 0 ? 30000 : 2000);
    // Turns about 15 of 16 line feeds into spaces, which makes the lines some sixteen times
    // longer. It has to come before the string is drawn, so that the string comes from the text as
    // it is scanned.
    for (char& c : bytes)
      if (c == '\n' && random() % 16 != 0)
        c = ' ';
    const std::string shiftJis = ShiftJisOf(bytes, encoding);
    const std::vector<std::string> strings = {RandomString(random, shiftJis)};
    const std::string path = folder.WriteFile("long.txt", bytes);
    for (const SearchOptions options : {0, MODE_MATCH_CASE | MODE_MATCH_WIDTH})
      EXPECT_EQ(ScanAs(encoding, options, path, strings),
                ReferenceAs(encoding, options, path, strings))
          << NameOf(encoding) << " round " << round;
    if (HasFailure())
      return;
  }
}

}  // namespace
