// The text scanner on UTF-8 and UTF-16 files: each searched in its own
// encoding with the folding of Shift-JIS, and against the reference
// scanner on the Shift-JIS transcoding of random Unicode text.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filter/byte_filter.h"
#include "filter_paths.h"
#include "fixture.h"
#include "scan/reader.h"
#include "reference_scanner.h"
#include "scan_helpers.h"
#include "unicode_fixture.h"
#include "text/unicode_text.h"

namespace {

using CodePoints = std::vector<uint32_t>;

// How a test writes a Unicode text.
enum class Form { Utf8, Utf8Mark, Utf16Le, Utf16Be };
const Form kForms[] = {Form::Utf8, Form::Utf8Mark, Form::Utf16Le, Form::Utf16Be};

const char* FormName(Form form) {
  switch (form) {
    case Form::Utf8:
      return "UTF-8";
    case Form::Utf8Mark:
      return "UTF-8 with a mark";
    case Form::Utf16Le:
      return "UTF-16LE";
    case Form::Utf16Be:
      break;
  }
  return "UTF-16BE";
}

// A code point above 0x10FFFF stands for raw bytes: in UTF-8 its low byte,
// in UTF-16 a lone surrogate.
constexpr uint32_t kRaw = 0x1000000;

std::string Encode(const CodePoints& text, Form form) {
  std::string out;
  const bool utf16 = form == Form::Utf16Le || form == Form::Utf16Be;
  const bool bigEndian = form == Form::Utf16Be;
  if (form == Form::Utf8Mark)
    out = "\xEF\xBB\xBF";
  else if (utf16)
    AppendUnit(0xFEFF, bigEndian, &out);
  for (const uint32_t c : text) {
    if (c >= kRaw) {
      if (utf16)
        AppendUnit(0xD800 + (c & 0x7FF), bigEndian, &out);
      else
        out.push_back(static_cast<char>(c & 0xFF));
    } else if (!utf16) {
      AppendUtf8(c, &out);
    } else if (c >= 0x10000) {
      AppendUnit(0xD800 + ((c - 0x10000) >> 10), bigEndian, &out);
      AppendUnit(0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian, &out);
    } else {
      AppendUnit(c, bigEndian, &out);
    }
  }
  return out;
}

class UnicodeScanTest : public ::testing::Test {
 protected:
  std::vector<RecordedHit> Hits(const CodePoints& text, Form form,
                                const std::vector<std::string>& strings,
                                SearchOptions options = 0) {
    return ScanForHits(ScanTextFile, options, folder.WriteFile("case.txt", Encode(text, form)),
                       strings);
  }

  // Under every option bit that the scanner reads, or with a step of
  // MODE_ANY, only with and without MODE_ANY.
  void ExpectSameHits(const std::string& content, const std::vector<std::string>& strings,
                      const std::string& what, SearchOptions step = MODE_MATCH_CASE) {
    const std::string path = folder.WriteFile("case.txt", content);
    for (SearchOptions options = 0; options < 16; options += step) {
      const std::vector<RecordedHit> hits = ScanForHits(ScanTextFile, options, path, strings);
      const std::vector<RecordedHit> reference =
          ScanForHits(ReferenceScanDetectedTextFile, options, path, strings);
      EXPECT_EQ(hits, reference) << what << ", options " << options;
      withHits += !reference.empty();
    }
  }

  int withHits = 0;

  TempFolder folder;
};

// あabc, テストabc, 日本語のabcです, abc on four lines.
const CodePoints kFourLines = {0x3042, 'a',    'b',    'c',    '\n',   0x30C6, 0x30B9, 0x30C8, 'a',
                               'b',    'c',    '\n',   0x65E5, 0x672C, 0x8A9E, 0x306E, 'a',    'b',
                               'c',    0x3067, 0x3059, '\n',   'a',    'b',    'c'};

TEST_F(UnicodeScanTest, FindsEachLineOfTheFourInEveryForm) {
  for (const Form form : kForms) {
    const std::vector<RecordedHit> hits = Hits(kFourLines, form, {"abc"});
    ASSERT_EQ(hits.size(), 4u) << FormName(form);
    const int64_t mark = form == Form::Utf8 ? 0 : form == Form::Utf8Mark ? 3 : 2;
    const int64_t line2 = mark + (form == Form::Utf8 || form == Form::Utf8Mark ? 7 : 10);
    const std::vector<int32_t> lines = {1, 2, 3, 4};
    for (size_t k = 0; k < hits.size(); ++k)
      EXPECT_EQ(hits[k].lineNumber, lines[k]) << FormName(form);
    EXPECT_EQ(hits[0].previewOffset, 0) << FormName(form);
    EXPECT_EQ(hits[1].previewOffset, 0) << FormName(form);
    EXPECT_EQ(hits[2].previewOffset, mark) << FormName(form) << ": line 1 begins after the mark";
    EXPECT_EQ(hits[3].previewOffset, line2) << FormName(form);
    EXPECT_EQ(ScanForLines(ScanTextFile, 0, hits[0].fullPath, {"テスト"}),
              (std::vector<int32_t>{2}))
        << FormName(form);
    EXPECT_EQ(ScanForLines(ScanTextFile, 0, hits[0].fullPath, {"日本語のａｂｃ"}),
              (std::vector<int32_t>{3}))
        << FormName(form) << ": full-width letters fold";
  }
}

TEST_F(UnicodeScanTest, FoldsWidthAndCaseAsInShiftJis) {
  // アイウ, ガ and ＡＢＣ in the file.
  const CodePoints text = {0x30A2, 0x30A4, 0x30A6, '\n',   0x30AC, '\n',   0xFF21, 0xFF22,
                           0xFF23, '\n',   0xFF76, 0xFF9E, '\n',   0xFF76, '\n'};
  for (const Form form : kForms) {
    EXPECT_EQ(Hits(text, form, {"ｱｲｳ"}).size(), 1u) << FormName(form);
    EXPECT_EQ(Hits(text, form, {"ｱｲｳ"}, MODE_MATCH_WIDTH).size(), 0u) << FormName(form);
    EXPECT_EQ(Hits(text, form, {"abc"}).size(), 1u) << FormName(form);
    EXPECT_EQ(Hits(text, form, {"abc"}, MODE_MATCH_CASE).size(), 0u) << FormName(form);
    const std::vector<RecordedHit> voiced = Hits(text, form, {"ガ"});
    ASSERT_EQ(voiced.size(), 2u) << FormName(form) << ": ガ and ｶﾞ";
    EXPECT_EQ(voiced[1].lineNumber, 4) << FormName(form);
    const std::vector<RecordedHit> plain = Hits(text, form, {"カ"});
    ASSERT_EQ(plain.size(), 1u) << FormName(form) << ": カ is not inside ｶﾞ";
    EXPECT_EQ(plain[0].lineNumber, 5) << FormName(form);
  }
}

TEST_F(UnicodeScanTest, MatchesEitherCodeOfACharacterAndNothingWithoutAForm) {
  // 纊 (NEC 0xED40, IBM 0xFA5C), ≒, then é, 한, an emoji and the overline
  // U+203E, which is no tilde.
  const CodePoints text = {0x7E8A, 0x2252, '\n', 'x',     0xE9, 'x',  '\n',   'y', 0xD55C,
                           'y',    '\n',   'z',  0x1F600, 'z',  '\n', 0x203E, '\n'};
  for (const Form form : kForms) {
    EXPECT_EQ(Hits(text, form, {"\xED\x40"}).size(), 1u) << FormName(form) << ": NEC row";
    EXPECT_EQ(Hits(text, form, {"\xFA\x5C"}).size(), 1u) << FormName(form) << ": IBM row";
    EXPECT_EQ(Hits(text, form, {"\x87\x90"}).size(), 1u) << FormName(form) << ": NEC ≒";
    for (const char* never : {"xx", "x?x", "yy", "y?y", "zz", "z?z", "～", "~", "?", "\xFF"})
      EXPECT_EQ(Hits(text, form, {never}).size(), 0u) << FormName(form) << ": " << never;
  }
}

TEST_F(UnicodeScanTest, TakesOnlyUnit000AAsALineFeedInUtf16) {
  // 上 is U+4E0A, 《 U+300A: each holds the byte 0x0A.
  const CodePoints text = {0x4E0A, 'a', 0x300A, '\n', 0x0A0A, 'b', '\r', '\n', 'c'};
  for (const Form form : kForms) {
    const std::vector<RecordedHit> hits = Hits(text, form, {"a", "b", "c"}, MODE_ANY);
    ASSERT_EQ(hits.size(), 3u) << FormName(form);
    EXPECT_EQ(hits[2].lineNumber, 3) << FormName(form);
    EXPECT_EQ(Hits(text, form, {"b\r\nc"}).size(), 1u) << FormName(form) << ": CR is text";
  }
}

TEST_F(UnicodeScanTest, ReadsEveryFileAsShiftJisWhenTold) {
  const std::string path = folder.WriteFile("utf8.txt", Encode(kFourLines, Form::Utf8));
  const PreparedScanner shiftJisOnly(0, {"abc"}, false);
  ASSERT_TRUE(shiftJisOnly.prepared());
  RecordingSink sink;
  SearchRun run(&sink);
  ScanFile(shiftJisOnly.search(), path.c_str(), run);
  EXPECT_EQ(sink.hits, ScanForHits(ReferenceScanTextFile, 0, path, {"abc"}));
  EXPECT_EQ(sink.hits.size(), 1u) << "a lead byte takes the a or the line feed after it";
}

// The Unicode pieces of random text.
const CodePoints kPieces[] = {
    {'a'},
    {'b'},
    {'A'},
    {'n'},
    {'e'},
    {'a', 'b'},
    {'a', 'a', 'b'},
    {0xFF41},
    {0xFF21},
    {0xFF42},  // full-width letters
    {0xFF76},
    {0xFF76, 0xFF9E},
    {0xFF8A, 0xFF9F},
    {0xFF9E},  // half-width katakana, marks
    {0x30AB},
    {0x30AC},
    {0x30D1},
    {0x30F5},  // full-width katakana
    {0x8868},
    {0x691C, 0x7D22},
    {0x65E5},  // 表, 検索, 日
    {0x7E8A},
    {0x2252},
    {0x2160},  // two codes each
    {0x4E0A},
    {0x300A},  // a 0x0A byte in UTF-16
    {0xE9},
    {0xD55C},
    {0x1F600},
    {0x301C},  // no form
    {kRaw | 0x80},
    {kRaw | 0xE3},
    {kRaw | 0xFF},  // malformed
    {'\r', '\n'},
    {'\n'},
    {'\n'},
    {'\n'},
    {' '},
    {'"'},
    {0x201C},
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

CodePoints RandomText(std::mt19937& random, size_t pieces, bool malformed) {
  CodePoints text;
  while (pieces-- > 0) {
    const CodePoints& piece = kPieces[random() % kPieceCount];
    if (!malformed && piece[0] >= kRaw)
      continue;
    text.insert(text.end(), piece.begin(), piece.end());
  }
  return text;
}

// The Shift-JIS strings of one piece of text, in every code it may be typed.
std::string RandomString(std::mt19937& random, const std::string& shiftJisText) {
  static const char* const kTyped[] = {"a",        "ab",       "aab",      "ａ",       "ｶﾞ",
                                       "ガ",       "カ",       "ﾞ",        "表",       "検索",
                                       "日",       "\xED\x40", "\xFA\x5C", "\x87\x90", "\x81\xE0",
                                       "\xFA\x4A", "\x87\x54", "b\na",     "a\x82"};
  if (random() % 3 == 0 || shiftJisText.empty())
    return kTyped[random() % (sizeof kTyped / sizeof kTyped[0])];
  const size_t start = random() % shiftJisText.size();
  std::string piece = shiftJisText.substr(start, 1 + random() % 6);
  piece = piece.substr(0, piece.find('\0'));
  return piece.empty() ? "a" : piece;
}

class UnicodeOracleTest : public UnicodeScanTest, public ::testing::WithParamInterface<FilterPath> {
 protected:
  void SetUp() override { CapFilterPath(GetParam()); }
  void TearDown() override { CapFilterPath(FilterPath::Avx512); }
};

INSTANTIATE_TEST_SUITE_P(FilterPaths, UnicodeOracleTest, EveryFilterPath(), FilterPathName);

// The Shift-JIS text of content, as far as it converts.
std::string ShiftJisOf(const CodePoints& text) {
  const std::string utf8 = Encode(text, Form::Utf8);
  std::string out(utf8.size(), '\0');
  size_t taken = 0;
  out.resize(ConvertToShiftJis(FileEncoding::Utf8,
                               reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(),
                               false, &out[0], &taken));
  return out;
}

TEST_P(UnicodeOracleTest, ReportsWhatTheReferenceReportsOnRandomText) {
  std::mt19937 random(141220);
  for (int round = 0; round < 240; ++round) {
    const Form form = kForms[round % 4];
    const CodePoints text = RandomText(random, random() % 80, round % 16 == 0);
    const std::string sjis = ShiftJisOf(text);
    std::vector<std::string> strings;
    const int count = 1 + (round % 8 == 0 ? random() % 32 : random() % 3);
    for (int i = 0; i < count; ++i)
      strings.push_back(RandomString(random, sjis));
    ExpectSameHits(Encode(text, form), strings,
                   std::string(FormName(form)) + " round " + std::to_string(round));
    if (HasFailure())
      return;
  }
  EXPECT_GT(withHits, 600) << "the strings drawn from the text must mostly be found";
}

// The UTF-16 filter takes units two at a time by their low bytes and passes
// line feeds in bulk: 0A 00 at an odd offset (in 0A41 4100), a low
// surrogate whose low byte is a (DE61 in U+1F661) and the rest at every
// offset from the start of a vector.
TEST_P(UnicodeOracleTest, PassesOnlyWholeUnitsInUtf16) {
  const CodePoints tricky = {0x0A41, 0x4100, 0x0A41, '\n', 'a',  'b', '\n', 0x1F661, 'b',
                             '\n',   0xFF76, 0xFF9E, 'a',  '\n', 'x', 'a',  'b'};
  for (const Form form : {Form::Utf16Le, Form::Utf16Be}) {
    for (size_t before = 0; before < 40; ++before) {
      CodePoints text(before, 'x');
      for (int copies = 0; copies < 8; ++copies)
        text.insert(text.end(), tricky.begin(), tricky.end());
      ExpectSameHits(Encode(text, form), {"ab", "ﾞa", "b"},
                     std::string(FormName(form)) + " after " + std::to_string(before), MODE_ANY);
      ExpectSameHits(Encode(text, form), {"ab"}, std::string(FormName(form)), MODE_ANY);
    }
    if (HasFailure())
      return;
  }
}

// The JIS form of a character and its Windows form are one character: the
// code page 932 code of either finds both, in every Unicode encoding.
TEST_F(UnicodeScanTest, TakesTheJisAndTheWindowsFormOfACharacterAsOne) {
  const struct {
    uint32_t jis, windows;
    const char* code;
  } pairs[] = {
      {0x301C, 0xFF5E, "\x81\x60"}, {0x2016, 0x2225, "\x81\x61"}, {0x2212, 0xFF0D, "\x81\x7C"},
      {0x2014, 0x2015, "\x81\x5C"}, {0x00A2, 0xFFE0, "\x81\x91"}, {0x00A3, 0xFFE1, "\x81\x92"},
      {0x00AC, 0xFFE2, "\x81\xCA"},
  };
  for (const auto& pair : pairs)
    for (const Form form : kForms) {
      const std::string path = folder.WriteFile(
          "forms.txt", Encode({'a', pair.jis, '\n', 'b', '\n', 'c', pair.windows, '\n'}, form));
      EXPECT_EQ(ScanForLines(ScanTextFile, 0, path, {pair.code}), (std::vector<int32_t>{1, 3}))
          << FormName(form) << " U+" << std::hex << pair.jis;
    }
}

// A first block that ends inside a UTF-8 sequence is UTF-8 only when the
// file goes on: a file of exactly one block so cut is Shift-JIS.
TEST_F(UnicodeScanTest, TakesASequenceCutByTheFirstBlockAsWellFormedOnlyWhenMoreFollows) {
  const std::string line = "\xE6\x97\xA5\xE6\x9C\xAC needle\n";  // 日本 needle
  std::string text = line;
  while (text.size() + line.size() < kReadRequestSize)
    text += line;
  text.resize(kReadRequestSize - 2, 'x');
  const std::string cut = text + "\xE6\x97";
  const struct {
    std::string content;
    bool utf8;
  } cases[] = {
      {cut, false},                            // the file ends where the block does
      {cut.substr(1), false},                  // one byte shorter: never a full block
      {cut + "\xA5\n", true},                  // the sequence goes on in the next block
      {"\xEF\xBB\xBF" + cut.substr(3), true},  // a mark decides
  };
  for (const auto& c : cases) {
    const std::string path = folder.WriteFile("cut.txt", c.content);
    EXPECT_EQ(ScanForLines(ScanTextFile, 0, path, {"日本"}).empty(), !c.utf8) << c.content.size();
  }
}

// Characters, marks and line feeds on the seam of two read requests, at
// every offset around it.
TEST_F(UnicodeScanTest, KeepsCharactersWholeAcrossTheSeamOfTwoReads) {
  struct Seam {
    CodePoints text;
    std::vector<std::string> strings;
  };
  const Seam seams[] = {
      {{'x', 0xFF76, 0xFF9E, 'y', '\n'}, {"ガ", "ｶ"}},
      {{'x', 0x65E5, 0x672C, '\n'}, {"日本", "本"}},
      {{'n', 'e', 'e', 'd', 'l', 'e', '\n'}, {"needle"}},
      {{'a', '\n', 'b', '\n', 0x1F600, 'c', '\n'}, {"b\n", "c"}},
      {{0xFF41, 0xFF42, '\n', 0x4E0A, '\n'}, {"ab", "上"}},
  };
  for (const Seam& seam : seams) {
    for (const Form form : kForms) {
      const std::string mark = Encode({}, form);
      const std::string bytes = Encode(seam.text, form).substr(mark.size());
      const size_t unit = form == Form::Utf16Le || form == Form::Utf16Be ? 2 : 1;
      for (size_t before = 0; before < bytes.size() + 1; before += unit) {
        std::string filler = Encode(CodePoints(kReadRequestSize, 'x'), form);
        filler.resize(kReadRequestSize - before);
        for (size_t i = 60; i + 2 < filler.size(); i += 62)
          filler.replace(i, mark.empty() || mark.size() == 3 ? 1 : 2,
                         Encode({'\n'}, form).substr(mark.size()));
        filler.resize(kReadRequestSize - before);
        ExpectSameHits(
            filler + bytes + Encode({0x3042, '\n'}, form).substr(mark.size()), seam.strings,
            std::string(FormName(form)) + " at seam offset " + std::to_string(before), MODE_ANY);
      }
      if (HasFailure())
        return;
    }
  }
}

}  // namespace
