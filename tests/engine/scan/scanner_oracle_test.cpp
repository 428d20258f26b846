// The fast scanners against the plain byte loop of reference_scanner: the
// same hits, in the same order, with the same preview offsets, on random
// Shift-JIS text full of the decoder's corner cases.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "access_log_entries.h"
#include "filter/byte_filter.h"
#include "filter_paths.h"
#include "fixture.h"
#include "scan/reader.h"
#include "reference_scanner.h"
#include "scan_helpers.h"
#include "scan/search_run.h"

namespace {

// Pieces of text that the decoder treats in special ways.
const char* const kPieces[] = {
    "a",      "b",    "A",  "B",  "n", "e",  "ab", "aab", "ａ", "Ａ", "ｂ",  // full-width letters
    "ｶ",      "ｶﾞ",   "ﾊﾟ", "ﾞ",  "ﾟ",  // half-width katakana and voicing marks
    "カ",     "ガ",   "パ", "ヵ",       // full-width katakana
    "表",     "検索",                   // trail byte 0x5C, kanji
    "\x82\n",                           // a line feed as a trail byte
    "\x82",                             // a lead byte taking whatever comes next
    "\r\n",   "\n",   "\n", "\n", " ", "\"", "゛", "“",
};

std::string RandomText(std::mt19937& random, size_t pieces) {
  std::string text;
  for (size_t i = 0; i < pieces; ++i) {
    const uint32_t pick = random() % 40;
    if (pick < sizeof kPieces / sizeof kPieces[0])
      text += kPieces[pick];
    else
      text += static_cast<char>(random() % 256);  // any byte, NUL included
  }
  return text;
}

// A search string: mostly a piece of the text, so that it is found; now and
// then one that is empty, ends in a lone lead byte or holds a line feed.
std::string RandomString(std::mt19937& random, const std::string& text) {
  const uint32_t kind = random() % 20;
  if (kind == 0)
    return "";
  if (kind == 1)
    return "a\x82";
  if (kind == 2)
    return "b\na";
  if (kind < 6)
    return kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
  if (text.empty())
    return "a";
  const size_t start = random() % text.size();
  std::string piece = text.substr(start, 1 + random() % 5);
  piece = piece.substr(0, piece.find('\0'));  // strings end at their NUL
  return piece.empty() ? "a" : piece;
}

struct ScanResult {
  std::vector<RecordedHit> hits;
  std::string log;
  int foundAny;
};

ScanResult Scan(ScanFunction scan, SearchOptions options, const std::string& path,
                const SearchStrings& search) {
  RecordingSink sink;
  SearchRun run(&sink);
  scan(options, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  return {sink.hits, LogText(run.log), run.FoundAny.load()};
}

class OracleFixture : public ::testing::Test {
 protected:
  // Both scanners against their references under every option bit that
  // they read; returns how many of the runs had a hit.
  int ExpectSameHits(const std::string& content, const std::vector<std::string>& strings,
                     const std::string& what) {
    const std::string path = folder.WriteFile("case.txt", content);
    const SearchStrings search(strings);
    int withHits = 0;
    for (SearchOptions options = 0; options < 16; options += 2) {
      const ScanResult text = Scan(ScanTextFile, options, path, search);
      const ScanResult textReference = Scan(ReferenceScanDetectedTextFile, options, path, search);
      EXPECT_EQ(text.hits, textReference.hits) << what << " text, options " << options;
      EXPECT_EQ(text.log, textReference.log) << what;
      EXPECT_EQ(text.foundAny, textReference.foundAny) << what;
      withHits += !textReference.hits.empty();
      if (options & (MODE_MATCH_CASE | MODE_MATCH_WIDTH))
        continue;  // the binary scanner reads only MODE_ANY
      const ScanResult binary = Scan(ScanBinaryFile, options, path, search);
      const ScanResult binaryReference = Scan(ReferenceScanBinaryFile, options, path, search);
      EXPECT_EQ(binary.hits, binaryReference.hits) << what << " binary, options " << options;
      EXPECT_EQ(binary.log, binaryReference.log) << what;
      withHits += !binaryReference.hits.empty();
    }
    return withHits;
  }

  TempFolder folder;
};

// Every test below on each path of the filter: AVX-512, AVX2, SSE2 and plain
// bytes, as far as the processor has them.
class ScannerOracleTest : public OracleFixture, public ::testing::WithParamInterface<FilterPath> {
 protected:
  void SetUp() override { CapFilterPath(GetParam()); }
  void TearDown() override { CapFilterPath(FilterPath::Avx512); }
};

INSTANTIATE_TEST_SUITE_P(FilterPaths, ScannerOracleTest, EveryFilterPath(), FilterPathName);

std::string Describe(const std::vector<std::string>& strings) {
  std::string out;
  for (const std::string& s : strings) {
    for (const unsigned char c : s) {
      static const char kHex[] = "0123456789ABCDEF";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    out += ' ';
  }
  return out;
}

TEST_P(ScannerOracleTest, ReportsWhatTheByteLoopReportsOnRandomText) {
  std::mt19937 random(20261220);
  int withHits = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string content = RandomText(random, random() % 120);
    std::vector<std::string> strings;
    const int count = 1 + (round % 8 == 0 ? random() % 32 : random() % 3);
    for (int i = 0; i < count; ++i)
      strings.push_back(RandomString(random, content));
    withHits += ExpectSameHits(content, strings,
                               "round " + std::to_string(round) + ": " + Describe(strings));
    if (HasFailure())
      return;
  }
  EXPECT_GT(withHits, 800) << "the strings drawn from the text must mostly be found";
}

TEST_P(ScannerOracleTest, ReportsWhatTheByteLoopReportsAcrossReadRequests) {
  std::mt19937 random(61220);
  for (int round = 0; round < 12; ++round) {
    std::string content = RandomText(random, 3 * kReadRequestSize / 4 + random() % 4000);
    std::vector<std::string> strings;
    const int count = 1 + random() % 4;
    for (int i = 0; i < count; ++i)
      strings.push_back(RandomString(random, content));
    ExpectSameHits(content, strings, "round " + std::to_string(round) + ": " + Describe(strings));
    if (HasFailure())
      return;
  }
}

// One string, which the binary scan seeks by one of its pairs, on long
// lines: places on either side of each vector and read request, strings
// that overlap themselves under the restart rule, and line feeds between
// the places that the line numbers and preview offsets count.
TEST_P(ScannerOracleTest, ReportsWhatTheByteLoopReportsForOneStringOnLongLines) {
  std::mt19937 random(1220);
  for (int round = 0; round < 24; ++round) {
    const size_t pieces = round % 6 == 0 ? kReadRequestSize / 2 + random() % 9000 : 2000;
    std::string content = RandomText(random, pieces);
    for (char& c : content)
      if (c == '\n' && random() % 16 != 0)
        c = ' ';
    std::string string = round % 4 == 0 ? "aab" : RandomString(random, content);
    if (round % 4 == 0)
      for (size_t at = random() % 200; at + 4 < content.size(); at += 1 + random() % 300)
        content.replace(at, 4, "aaab");
    ExpectSameHits(content, {string}, "round " + std::to_string(round) + ": " + Describe({string}));
    if (HasFailure())
      return;
  }
}

// Characters and matches that straddle the seam between two read requests,
// at every offset around it.
TEST_P(ScannerOracleTest, KeepsCharactersWholeAcrossTheSeamOfTwoReads) {
  struct Seam {
    const char* bytes;
    std::vector<std::string> strings;
  };
  const Seam seams[] = {
      {"\x82\nabc\n", {"abc"}},        // a trail line feed on the seam
      {"xｶﾞy\n", {"ガ", "ｶ"}},         // a katakana and its mark
      {"xｶ\nｶ", {"ｶ"}},                // a lone katakana before a line feed, and at the end
      {"needle\n", {"needle", "EE"}},  // a match across the seam
      {"aaab\naab\n", {"aab"}},        // the restart rule across the seam
      {"表示\n", {"\\", "表"}},        // a trail 0x5C
      {"ab\ncd\n", {"b\nc"}},          // a string that holds a line feed
  };
  for (const Seam& seam : seams) {
    const std::string bytes = seam.bytes;
    for (size_t before = 0; before < bytes.size() + 1; ++before) {
      std::string content(kReadRequestSize - before, 'x');
      for (size_t i = 30; i < content.size(); i += 31)
        content[i] = '\n';
      content += bytes + "tail\n";
      ExpectSameHits(content, seam.strings,
                     Describe({bytes}) + "at seam offset " + std::to_string(before));
    }
    if (HasFailure())
      return;
  }
}

// A stop is seen after the current hit, and otherwise before the next read
// request: a scan ends within kReadRequestSize bytes of the stop.
TEST_F(OracleFixture, StopsAtTheHitThatAskedForItOrBeforeTheNextRead) {
  std::string content;
  while (content.size() < 4 * kReadRequestSize)
    content += "line with abc\n";
  const std::string path = folder.WriteFile("long.txt", content);
  const SearchStrings search({"abc"});
  for (const ScanFunction scan : {ScanTextFile, ScanBinaryFile}) {
    {
      RecordingSink sink;
      SearchRun run(&sink);
      sink.onHit = [&run](const RecordedHit&) { run.StopRequested = 1; };
      scan(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
      EXPECT_EQ(sink.Lines(), (std::vector<int32_t>{1})) << "nothing after the stopping hit";
    }
    {
      // Set as the scan shows the path: no line of the first request is judged.
      struct StoppingSink : RecordingSink {
        void ShowSearchStatus(const char* path) override {
          RecordingSink::ShowSearchStatus(path);
          run->StopRequested = 1;
        }
        SearchRun* run = nullptr;
      } sink;
      SearchRun run(&sink);
      sink.run = &run;
      scan(0, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
      EXPECT_TRUE(sink.hits.empty());
    }
  }
}

// Runs of one character, taken at once by the scanners: rulers, padding
// and a run of a letter before the one that ends a string, whose progress
// under the restart rule depends on the run's length modulo the string's.
TEST_P(ScannerOracleTest, TakesRunsOfOneCharacterAsTheByteLoopDoes) {
  const std::vector<std::string> strings[] = {
      {"aaaaaaab"},
      {"aaab", "ab"},
      {"aaaaaaaa"},
      {"ａａｂ"},
      {"AAAB", "=="},
      {"=x", "a=a"},
      {"aaaaab", "aaaaac", "aaaaad", "aaaaa0"},
  };
  std::string content;
  for (const size_t run : {1, 15, 16, 17, 21, 28, 63, 64, 100, 700, 4096})
    for (const char* end : {"b\n", "x\n", "ab\n", "\n"}) {
      content += std::string(run, 'a') + end;
      content += std::string(run, '=') + end;
      content += std::string(run, 'A') + "B\n";
    }
  // And one run across the seam of two reads.
  content += std::string(kReadRequestSize + 7, 'a') + "b\n";
  for (const std::vector<std::string>& search : strings) {
    ExpectSameHits(content, search, Describe(search));
    if (HasFailure())
      return;
  }
}

// A string keyed past its first character: the look back from the key for
// where a match could begin passes a byte below 0x40 that a lead byte took
// as its trail byte, and stops at one that is a character of its own.
TEST_P(ScannerOracleTest, KeysLookBackOnlyToBytesThatAreCharacters) {
  const std::vector<std::string> strings[] = {{"\x81)ﾏﾟ"}, {"a)ﾏﾟ"}, {"\x81)x", "zz"}};
  const std::string content =
      std::string("\0ﾏﾟ\x81\x85\xB2\x81!\0\0ﾏﾟ!\0\0ﾏﾟ\x81)ﾏﾟ\0\0ﾏﾟ\x81\x85\xB2\xED\0\x15", 31) +
      "\n)ﾏﾟ a)ﾏﾟ \x81)x\n";
  for (const std::vector<std::string>& search : strings) {
    ExpectSameHits(content, search, Describe(search));
    if (HasFailure())
      return;
  }
}

}  // namespace
