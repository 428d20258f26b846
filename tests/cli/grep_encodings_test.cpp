// kestrine-grep on UTF-8, UTF-16, EUC-JP and ISO-2022-JP files: each
// searched in its own encoding, its lines printed in the terminal's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "jis_fixture.h"
#include "run_program.h"
#include "unicode_fixture.h"

namespace {

const std::string kText = kFourLinesAndAiu;

// Writes the same five lines in six forms to a temporary folder. The tests pick files by index, so
// the order in the constructor must match the tables of names and numbers further down.
class GrepEncodingsTest : public ::testing::Test {
 protected:
  GrepEncodingsTest() {
    files = {folder.WriteFile("utf8.txt", Utf8Of(kText)),
             folder.WriteFile("utf8-mark.txt", "\xEF\xBB\xBF" + Utf8Of(kText)),
             folder.WriteFile("utf16le.txt", Utf16Of(kText, false)),
             folder.WriteFile("utf16be.txt", Utf16Of(kText, true)),
             folder.WriteFile("eucjp.txt", EucJpOf(kText)),
             folder.WriteFile("jis.txt", JisOf(kText))};
  }

  ProgramResult Grep(std::vector<std::string> arguments,
                     const std::vector<std::string>& environment = {}) {
    return RunBuiltProgram("kestrine-grep", arguments, environment);
  }

  TempFolder folder;
  std::vector<std::string> files;
};

// The literals here are Shift-JIS, and --encoding=sjis makes the program take its pattern and
// print its lines so. One expected text therefore serves all six files.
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

// The Shift-JIS file makes seven in the folder, with four hits each: 7 * 4 = 28. Counting lines
// leaves the order of the files open.
TEST_F(GrepEncodingsTest, AMixedTreeGivesEveryHitOfEachFile) {
  folder.WriteFile("sjis.txt", kText);
  const ProgramResult result = Grep({"--encoding=sjis", "--format=hits", "abc", folder.path()});
  EXPECT_EQ(result.exitCode, 0);
  size_t hits = 0;
  for (size_t at = result.out.find('\n'); at != std::string::npos;
       at = result.out.find('\n', at + 1))
    ++hits;
  EXPECT_EQ(hits, 28u) << result.out;
}

TEST_F(GrepEncodingsTest, FileEncodingSjisReadsEveryFileAsShiftJis) {
  const ProgramResult result =
      Grep({"--encoding=sjis", "--file-encoding=sjis", "--format=hits", "abc", files[0]});
  EXPECT_EQ(result.exitCode, 0);
  // The first line feed must be the last byte, which means a single line. Empty output would pass
  // this too, as both sides would be npos; the exit code 0 checked before it rules that out.
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line: " << result.out;
  // The option's word for this encoding is utf8; the spelling with a hyphen is refused with exit
  // code 2.
  EXPECT_EQ(Grep({"--file-encoding=utf-8", "abc", files[0]}).exitCode, 2);
}

// A named encoding reads every file so, whatever its bytes tell: the UTF-8
// file as EUC-JP finds テスト nowhere, the EUC-JP file as ISO-2022-JP
// neither, and each in its own name finds it.
TEST_F(GrepEncodingsTest, ANamedFileEncodingReadsEveryFileSo) {
  const struct {
    const char* word;
    // Index in files of the file written in that encoding.
    size_t file;
  } named[] = {{"utf8", 0}, {"utf8", 1}, {"utf16le", 2}, {"utf16be", 3}, {"eucjp", 4}, {"jis", 5}};
  for (const auto& n : named)
    for (size_t f = 0; f < files.size(); ++f) {
      const ProgramResult result =
          Grep({"--encoding=sjis", std::string("--file-encoding=") + n.word, "--format=hits",
                "テスト", files[f]});
      // The word utf8 fits files 0 and 1 alike, with or without the mark; every other word fits
      // its own file alone. For eucjp only f == 4 gives exit code 0, and the other five give 1, no
      // hit, rather than 2, an error.
      const bool own = f == n.file || (n.file <= 1 && f <= 1);
      EXPECT_EQ(result.exitCode, own ? 0 : 1) << n.word << " " << files[f] << result.out;
    }
}

TEST_F(GrepEncodingsTest, ShowEncodingNamesEachFilesEncodingInBothFormats) {
  // In the order of files. Detection tells the two UTF-8 files apart by the mark, though one word
  // of --file-encoding covers both.
  const char* const names[] = {"UTF-8", "UTF-8 BOM", "UTF-16LE", "UTF-16BE", "EUC-JP", "JIS"};
  const std::string sjis = folder.WriteFile("sjis.txt", kText);
  for (size_t f = 0; f < files.size(); ++f) {
    EXPECT_EQ(Grep({"--encoding=sjis", "--show-encoding", "テスト", files[f]}).out,
              files[f] + ":2:" + names[f] + ":テストabc\n");
    // The hits format adds the encoding as a last column, where the grep format puts it between
    // line number and text. The first column is the path below the searched file's folder: the
    // substr drops the folder and its separator, leaving utf8.txt for the first file.
    EXPECT_EQ(
        Grep({"--encoding=sjis", "--show-encoding", "--format=hits", "テスト", files[f]}).out,
        files[f].substr(folder.path().size() + 1) + "\t2\t" + files[f] + "\t0\t" + names[f] + "\n");
  }
  EXPECT_EQ(Grep({"--encoding=sjis", "--show-encoding", "テスト", sjis}).out,
            sjis + ":2:Shift-JIS:テストabc\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "テスト", files[5]}).out, files[5] + ":2:テストabc\n")
      << "no encoding without the option";
}

// 〜 typed as its JIS form (U+301C, as Linux and Mac input methods give it)
// or as its Windows form (U+FF5E) finds both forms in a UTF-8 file.
TEST_F(GrepEncodingsTest, EitherFormOfTheWaveDashTypedFindsBoth) {
  if (ProgramsSpeakShiftJis())
    GTEST_SKIP() << "the program's terminal is Shift-JIS";
  const std::string jis = "\xE3\x80\x9C", windows = "\xEF\xBD\x9E";
  // The line c between the two must stay out, and each found line keeps the form of the dash it
  // has in the file, whichever was typed.
  const std::string file = folder.WriteFile("waves.txt", "a" + jis + "b\nc\nd" + windows + "e\n");
  for (const std::string& typed : {jis, windows}) {
    const ProgramResult result = Grep({"-j1", typed, file}, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(result.out, file + ":1:a" + jis + "b\n" + file + ":3:d" + windows + "e\n") << typed;
  }
}

// Without --encoding the locale decides, so the pattern goes in as UTF-8 too. All six files must
// give the same bytes, the UTF-16 and JIS ones after conversion, and the mark of the second file
// must not disturb the line.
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
