// kestrine-grep on UTF-8 and UTF-16 files: each searched in its own
// encoding, its lines printed in the terminal's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "run_program.h"
#include "unicode_fixture.h"

namespace {

const std::string kText = kFourLinesAndAiu;

class GrepEncodingsTest : public ::testing::Test {
 protected:
  GrepEncodingsTest() {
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
    const ProgramResult result = Grep({"--encoding=sjis", "abc", file});
    EXPECT_EQ(result.exitCode, 0) << file << result.err;
    EXPECT_EQ(result.out, file + ":1:あabc\n" + file + ":2:テストabc\n" + file +
                              ":3:日本語のabcです\n" + file + ":4:abc\n");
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
  for (size_t at = result.out.find('\n'); at != std::string::npos;
       at = result.out.find('\n', at + 1))
    ++hits;
  EXPECT_EQ(hits, 20u) << result.out;
}

TEST_F(GrepEncodingsTest, FileEncodingSjisReadsEveryFileAsShiftJis) {
  const ProgramResult result =
      Grep({"--encoding=sjis", "--file-encoding=sjis", "--format=hits", "abc", files[0]});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line: " << result.out;
  EXPECT_EQ(Grep({"--file-encoding=utf8", "abc", files[0]}).exitCode, 2);
}

// 〜 typed as its JIS form (U+301C, as Linux and Mac input methods give it)
// or as its Windows form (U+FF5E) finds both forms in a UTF-8 file.
TEST_F(GrepEncodingsTest, EitherFormOfTheWaveDashTypedFindsBoth) {
  if (ProgramsSpeakShiftJis())
    GTEST_SKIP() << "the program's terminal is Shift-JIS";
  const std::string jis = "\xE3\x80\x9C", windows = "\xEF\xBD\x9E";
  const std::string file = folder.WriteFile("waves.txt", "a" + jis + "b\nc\nd" + windows + "e\n");
  for (const std::string& typed : {jis, windows}) {
    const ProgramResult result = Grep({"-j1", typed, file}, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(result.out, file + ":1:a" + jis + "b\n" + file + ":3:d" + windows + "e\n") << typed;
  }
}

TEST_F(GrepEncodingsTest, AUtf8TerminalGetsUtf8LinesAsTheyAre) {
  if (ProgramsSpeakShiftJis())
    GTEST_SKIP() << "the program's terminal is Shift-JIS";
  const std::vector<std::string> utf8 = {"LC_ALL=C.UTF-8"};
  const std::string line = Utf8Of("テストabc");
  for (const std::string& file : files) {
    const ProgramResult result = Grep({Utf8Of("テスト"), file}, utf8);
    EXPECT_EQ(result.out, file + ":2:" + line + "\n") << file;
  }
}

}  // namespace
