// kestrine-grep on UTF-8 and UTF-16 files: each searched in its own
// encoding, its lines printed in the terminal's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp932_unicode.h"
#include "fixture.h"
#include "run_program.h"
#include "sjis.h"

namespace {

// The UTF-16 units of a Shift-JIS text.
std::vector<uint16_t> UnitsOf(const std::string& shiftJis) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < shiftJis.size(); ++i) {
    int32_t code = static_cast<unsigned char>(shiftJis[i]);
    if (IsLeadByte(static_cast<unsigned char>(code)))
      code = code * 256 + static_cast<unsigned char>(shiftJis[++i]);
    // Each code gives exactly one 16-bit unit, so the encoders below handle no surrogate pairs.
    units.push_back(TheCp932Tables().toUnicode[code]);
  }
  return units;
}

std::string Utf8Of(const std::string& shiftJis) {
  std::string out;
  for (const uint16_t u : UnitsOf(shiftJis)) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | u >> 6);
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // あ, U+3042, becomes E3 81 82: the top four bits, then six, then six.
      out += static_cast<char>(0xE0 | u >> 12);
      out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string Utf16Of(const std::string& shiftJis, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const uint16_t u : UnitsOf(shiftJis)) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    // Two explicit characters keep the zero high byte of an ASCII letter, which would end a C
    // string. あ is 30 42 in big-endian order and 42 30 in little-endian.
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// The four lines that each hold abc, and アイウ on a fifth.
const std::string kText = "あabc\nテストabc\n日本語のabcです\nabc\nアイウ";

class GrepEncodingsTest : public ::testing::Test {
 protected:
  GrepEncodingsTest() {
    // Later tests take files[0] as the UTF-8 file without a mark, so it must stay first.
    files = {folder.WriteFile("utf8.txt", Utf8Of(kText)),
             folder.WriteFile("utf8-mark.txt", "\xEF\xBB\xBF" + Utf8Of(kText)),
             folder.WriteFile("utf16le.txt", Utf16Of(kText, false)),
             folder.WriteFile("utf16be.txt", Utf16Of(kText, true))};
  }

  ProgramResult Grep(std::vector<std::string> arguments,
                     const std::vector<std::string>& environment = {}) {
    return RunBuiltProgram("kestrine-grep", arguments, environment);
  }

  TempFolder folder;
  std::vector<std::string> files;
};

TEST_F(GrepEncodingsTest, FindsTheFourLinesInEachEncodingAndPrintsThemAsShiftJis) {
  for (const std::string& file : files) {
    // With the terminal's encoding set to sjis, the pattern and the expected lines are the
    // Shift-JIS literals themselves, whatever the file's encoding.
    const ProgramResult result = Grep({"--encoding=sjis", "abc", file});
    EXPECT_EQ(result.exitCode, 0) << file << result.err;
    EXPECT_EQ(result.out, file + ":1:あabc\n" + file + ":2:テストabc\n" + file +
                              ":3:日本語のabcです\n" + file + ":4:abc\n");
    // The half-width pattern matches because width is folded by default, yet the line is printed
    // with the file's own full-width アイウ.
    const ProgramResult folded = Grep({"--encoding=sjis", "ｱｲｳ", file});
    EXPECT_EQ(folded.out, file + ":5:アイウ\n");
    EXPECT_EQ(Grep({"--encoding=sjis", "テスト", file}).out, file + ":2:テストabc\n");
  }
}

TEST_F(GrepEncodingsTest, AMixedTreeGivesEveryHitOfEachFile) {
  folder.WriteFile("sjis.txt", kText);
  const ProgramResult result = Grep({"--encoding=sjis", "--format=hits", "abc", folder.path()});
  EXPECT_EQ(result.exitCode, 0);
  size_t hits = 0;
  for (size_t at = result.out.find('\n'); at != std::string::npos; at = result.out.find('\n', at + 1))
    ++hits;
  // Four hits in each of five files: the four from the fixture and sjis.txt.
  EXPECT_EQ(hits, 20u) << result.out;
}

// Read as Shift-JIS, the UTF-8 bytes of あabc pair up as E3 81 and 82 61, so the lead byte 0x82
// takes the letter a as its trail and that line holds no abc.
TEST_F(GrepEncodingsTest, FileEncodingSjisReadsEveryFileAsShiftJis) {
  const ProgramResult result =
      Grep({"--encoding=sjis", "--file-encoding=sjis", "--format=hits", "abc", files[0]});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line: " << result.out;
  EXPECT_EQ(Grep({"--file-encoding=utf8", "abc", files[0]}).exitCode, 2);
}

TEST_F(GrepEncodingsTest, AUtf8TerminalGetsUtf8LinesAsTheyAre) {
  if (ProgramsSpeakShiftJis())
    GTEST_SKIP() << "the program's terminal is Shift-JIS";
  // The locale is passed to the program, so the result does not hang on the one the tests run
  // under.
  const std::vector<std::string> utf8 = {"LC_ALL=C.UTF-8"};
  const std::string line = Utf8Of("テストabc");
  for (const std::string& file : files) {
    const ProgramResult result = Grep({Utf8Of("テスト"), file}, utf8);
    EXPECT_EQ(result.out, file + ":2:" + line + "\n") << file;
  }
}

}  // namespace
