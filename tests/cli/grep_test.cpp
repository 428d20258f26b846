#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "fixture.h"
#include "kestrine_version.h"
#include "run_program.h"

namespace {

const std::string kSep(1, kPathSeparator);
// The messages are Japanese under a Japanese locale, as on Windows under
// the code page 932.
const std::vector<std::string> kJapanese = {"LC_ALL=ja_JP.UTF-8"};

// kestrine-grep run on a small tree:
//   a.txt    Shift-JIS, CR LF, a hit on line 4
//   sub/b.c  LF, a 0x0A trail byte inside the hit line
class GrepTest : public ::testing::Test {
 protected:
  GrepTest() {
    a = folder.WriteFile("a.txt", "one\r\ntwo\r\nthree\r\n検索 hit\r\nfive\r\n");
    folder.MakeFolder("sub");
    b = folder.WriteFile("sub" + kSep + "b.c", "x\n\x82\nhit\n");
  }

  ProgramResult Grep(std::vector<std::string> arguments,
                     const std::vector<std::string>& environment = {}) {
    return RunBuiltProgram("kestrine-grep", arguments, environment);
  }

  TempFolder folder;
  std::string a, b;
};

TEST_F(GrepTest, HitsFormatGivesEachHitsFields) {
  const ProgramResult result = Grep({"--format=hits", "--encoding=sjis", "hit", a, b});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "a.txt\t4\t" + a + "\t5\n" + "b.c\t2\t" + b + "\t0\n");
  EXPECT_EQ(result.err, "");
}

// A file's count is of its matching lines, not of the strings in them; a
// file without one prints nothing.
TEST_F(GrepTest, CountPrintsEachFileWithMatchingLinesAndHowMany) {
  const std::string c = folder.WriteFile("c.txt", "hit hit\nno\nhit\r\nhithit\n");
  const std::string none = folder.WriteFile("none.txt", "no\n");
  for (const char* count : {"-c", "--count"}) {
    const ProgramResult result = Grep({count, "--encoding=sjis", "hit", a, none, c, b});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, a + ":1\n" + c + ":3\n" + b + ":1\n") << count;
    EXPECT_EQ(result.err, "");
  }
  const ProgramResult binary = Grep({"-c", "--binary", "--encoding=sjis", "\"hit hit\"", c});
  EXPECT_EQ(binary.out, c + ":1\n");
  const ProgramResult nothing = Grep({"-c", "--encoding=sjis", "absent", a, c});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_EQ(nothing.out, "");
}

TEST_F(GrepTest, GrepFormatPrintsWholeLinesWithoutTheirEnds) {
  const ProgramResult result = Grep({"--encoding=sjis", "--types=*.TXT *.C", "hit", folder.path()});
  EXPECT_EQ(result.exitCode, 0);
  const std::string lineA = a + ":4:検索 hit\n";
  const std::string lineB = b + ":2:\\x82\\x0Ahit\n";
  EXPECT_TRUE(result.out == lineA + lineB || result.out == lineB + lineA) << result.out;
}

TEST_F(GrepTest, LinesLongerThanAReadBlockPrintWhole) {
  const std::string longLine = std::string(70000, 'x') + " hit";
  const std::string path = folder.WriteFile("long.txt", "hit 1\n" + longLine + "\nhit 3\n");
  const ProgramResult result = Grep({"--encoding=sjis", "hit", path});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, path + ":1:hit 1\n" + path + ":2:" + longLine + "\n" + path + ":3:hit 3\n");
}

TEST_F(GrepTest, OptionsReachTheSearch) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;
  };
  const Case cases[] = {
      {{"HIT", "--format=hits", "--types=*.TXT"}, 0, "a.txt\t4\t"},
      {{"HIT", "--match-case"}, 1, ""},
      {{"ｈｉｔ", "--match-width"}, 1, ""},
      {{"ｈｉｔ", "--format=hits", "--types=*.TXT"}, 0, "a.txt\t4\t"},
      {{"hit five", "--or", "--format=hits", "--types=*.TXT"}, 0, "a.txt\t4\t"},
      {{"hit", "--no-subfolders", "--format=hits", "--types=*.C"}, 1, ""},
      {{"HIT", "--binary"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "--encoding=sjis");
    arguments.push_back(folder.path());
    const ProgramResult result = Grep(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << c.arguments[1];
  }
}

TEST_F(GrepTest, AutoEncodingConvertsStringsAndTextForAUtf8Terminal) {
  const std::vector<std::string> utf8 = {"LC_ALL=C.UTF-8"};
  const ProgramResult result = Grep({"\xE6\xA4\x9C\xE7\xB4\xA2", a}, utf8);  // 検索 in UTF-8
  EXPECT_EQ(result.exitCode, ProgramsSpeakShiftJis() ? 1 : 0) << result.err;
  if (!ProgramsSpeakShiftJis()) {
    EXPECT_EQ(result.out, a + ":4:\xE6\xA4\x9C\xE7\xB4\xA2 hit\n");
  }

  const ProgramResult shiftJis = Grep({"--encoding=auto", "検索", a});
  EXPECT_EQ(shiftJis.exitCode, ProgramsSpeakShiftJis() ? 0 : 2)
      << "Shift-JIS bytes are no UTF-8: refused where the terminal is not Shift-JIS";
}

// As grep: a search without a match prints nothing and exits 1.
TEST_F(GrepTest, NothingFoundExitsOneAndSaysNothing) {
  for (const std::vector<std::string>& environment : {kJapanese, {"LC_ALL=C"}}) {
    const ProgramResult result = Grep({"--encoding=sjis", "absent", folder.path()}, environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(GrepTest, RefusedInputExitsTwoWithTheWarning) {
  const ProgramResult quotes = Grep({"--encoding=sjis", "'abc", folder.path()}, kJapanese);
  EXPECT_EQ(quotes.exitCode, 2);
  EXPECT_EQ(quotes.err,
            "kestrine-grep: 検索文字の欄に不整合な引用符や未定義の￥文字があります。\n");
  EXPECT_EQ(Grep({"--format=xml", "abc"}).exitCode, 2);
  EXPECT_EQ(Grep({}).exitCode, 2);
  EXPECT_EQ(Grep({std::string(256, 'x')}).exitCode, 2) << "longer than the string field";
}

// The window's field would leave the quote of a lone quote mark open; as
// STRINGS the mark is searched for, as its escape is.
TEST_F(GrepTest, AQuoteMarkAloneAsStringsIsSearchedFor) {
  const std::string q = folder.WriteFile("q.txt", "say \"hi\"\nit's\nnone\n");
  struct Case {
    std::string strings, out;
  };
  const Case cases[] = {
      {"\"", q + ":1:say \"hi\"\n"}, {"\\\"", q + ":1:say \"hi\"\n"}, {"'", q + ":2:it's\n"}};
  for (const Case& c : cases) {
    const ProgramResult result = Grep({"--encoding=sjis", c.strings, q});
    EXPECT_EQ(result.exitCode, 0) << c.strings << result.err;
    EXPECT_EQ(result.out, c.out) << c.strings;
    EXPECT_EQ(result.err, "") << c.strings;
  }
  const ProgramResult two = Grep({"--encoding=sjis", "\"\"\"", q}, kJapanese);
  EXPECT_EQ(two.exitCode, 2) << "more than the mark still leaves a quote open";
  EXPECT_EQ(two.err, "kestrine-grep: 検索文字の欄に不整合な引用符や未定義の￥文字があります。\n");
}

// A LOCATION is one path whatever it holds: its blanks and quotes group
// nothing. Windows allows no quote in a name, so there it is not found and
// is listed whole.
TEST_F(GrepTest, ALocationHoldingQuotesIsOnePlace) {
  const std::string name = "say \"hi\" 'x";
  const std::string place = folder.Child(name);
  if (kHasDriveAndNetworkRoots) {
    const ProgramResult result =
        Grep({"--encoding=sjis", "--types=*.TXT", "hit", place, a}, kJapanese);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, a + ":4:検索 hit\n");
    EXPECT_EQ(result.err, "kestrine-grep: 以下のファイルやフォルダにアクセスできませんでした。\n" +
                              place + "\n");
    return;
  }
  folder.MakeFolder(name);
  const std::string file = folder.WriteFile(name + kSep + "c\".txt", "hit\n");
  const ProgramResult result = Grep({"--encoding=sjis", "hit", place});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, file + ":1:hit\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(GrepTest, InaccessiblePathIsListedAfterTheHitsAndExitsTwo) {
  const std::string missing = folder.Child("missing");
  const ProgramResult result =
      Grep({"--encoding=sjis", "--format=hits", "--types=*.TXT", "hit", a, missing}, kJapanese);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "a.txt\t4\t" + a + "\t5\n");
  EXPECT_EQ(result.err, "kestrine-grep: 以下のファイルやフォルダにアクセスできませんでした。\n" +
                            missing + "\n");
}

// Paths are Shift-JIS to the search, whatever the system calls them: the
// UTF-8 form of あ ends in 0x82, a lead byte, which took the quote after a
// place or the "." of a name when the bytes were taken as Shift-JIS.
TEST_F(GrepTest, JapaneseNamesAreFoundAndPrintedAsShiftJis) {
  const std::string place = folder.MakeFolder("あ");
  const std::string hit = folder.WriteFile("あ" + kSep + "表あ.c", "hit\n");
  const ProgramResult result =
      Grep({"--encoding=sjis", "--format=hits", "--types=*.c", "hit", place});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "表あ.c\t1\t" + hit + "\t0\n");
  if (ProgramsSpeakShiftJis())
    return;
  const ProgramResult utf8 = Grep({"hit", SystemPathOf(place)}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(utf8.exitCode, 0) << utf8.err;
  EXPECT_EQ(utf8.out, SystemPathOf(hit) + ":1:hit\n");
}

#ifndef _WIN32
// A name with no Shift-JIS form is listed with a "?" for each character
// that has none, as the ANSI functions of Windows list it: it cannot be
// opened, so it is logged.
TEST_F(GrepTest, NameWithoutAShiftJisFormIsLogged) {
  const std::string korean = "\xED\x95\x9C";  // 한 in UTF-8
  std::FILE* file = std::fopen((folder.path() + "/" + korean + ".txt").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("hit\n", file);
  std::fclose(file);
  const ProgramResult result =
      Grep({"--encoding=sjis", "--format=hits", "--types=*.TXT", "hit", folder.path()}, kJapanese);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "a.txt\t4\t" + a + "\t5\n");
  EXPECT_EQ(result.err, "kestrine-grep: 以下のファイルやフォルダにアクセスできませんでした。\n" +
                            folder.Child("?.txt") + "\n");
}

// Each logged path is one line, escaped: a CR LF in a name cannot make it
// look like two paths.
TEST_F(GrepTest, ALoggedNameCannotForgeALine) {
  const std::string name = "forged\r\n\xED\x95\x9C.txt";  // 한: no Shift-JIS form
  std::FILE* file = std::fopen((folder.path() + "/" + name).c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("hit\n", file);
  std::fclose(file);
  const ProgramResult result =
      Grep({"--encoding=sjis", "--format=hits", "--types=*.TXT", "hit", folder.path()}, kJapanese);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "kestrine-grep: 以下のファイルやフォルダにアクセスできませんでした。\n" +
                            folder.Child("forged\\x0D\\x0A?.txt") + "\n");
}
#endif

TEST_F(GrepTest, HelpAndVersion) {
  const ProgramResult help = Grep({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // In the locale's language: the synopsis is the same in both.
  EXPECT_NE(help.out.find("STRINGS [LOCATION...]"), std::string::npos);
  EXPECT_NE(help.out.find("-e PATTERN... [LOCATION...]"), std::string::npos);
  const ProgramResult version = Grep({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "kestrine-grep " KESTRINE_VERSION "\n");
}

}  // namespace
