// kestrine-grep as grep users run it: standard input, the locale, binary
// files, colours and the forms of the output.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/files.h"
#include "run_program.h"
#include "unicode_fixture.h"

namespace {

const std::vector<std::string> kJapanese = {"LC_ALL=ja_JP.UTF-8"};
const std::vector<std::string> kEnglish = {"LC_ALL=C"};

ProgramResult Grep(std::vector<std::string> arguments,
                   const std::vector<std::string>& environment = {}) {
  return RunBuiltProgram("kestrine-grep", arguments, environment);
}

// kestrine-grep with a pipe for its standard input.
ProgramResult GrepInput(const std::string& input, std::vector<std::string> arguments,
                        const std::string& workingFolder = "") {
  ProgramRun run;
  run.arguments = std::move(arguments);
  run.pipesInput = true;
  run.input = input;
  run.workingFolder = workingFolder;
  return RunBuiltProgram("kestrine-grep", run);
}

TEST(GrepInput, APipeIsSearchedWhenNoLocationIsGiven) {
  const ProgramResult piped = GrepInput("a hit\nnone\nhit again\n", {"--encoding=sjis", "hit"});
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, "(standard input):1:a hit\n(standard input):3:hit again\n");
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(GrepInput("none\n", {"--encoding=sjis", "hit"}).exitCode, 1);
  EXPECT_EQ(GrepInput("", {"--encoding=sjis", "-c", "hit"}).out, "");
}

// "-" is standard input in its place among the LOCATIONs, on one thread or
// many; -r with no LOCATION searches the current folder, as grep's does.
TEST(GrepInput, AHyphenIsStandardInputAndMinusRIsTheCurrentFolder) {
  TempFolder folder;
  const std::string file = folder.WriteFile("f.txt", "file hit\n");
  for (const char* threads : {"-j1", "-j4"}) {
    const ProgramResult result =
        GrepInput("input hit\n", {"--encoding=sjis", threads, "hit", file, "-", file});
    EXPECT_EQ(result.out,
              file + ":1:file hit\n(standard input):1:input hit\n" + file + ":1:file hit\n")
        << threads;
  }
  const ProgramResult here =
      GrepInput("input hit\n", {"--encoding=sjis", "-r", "hit"}, folder.path());
  EXPECT_EQ(here.exitCode, 0) << here.err;
  EXPECT_EQ(here.out, "." + std::string(1, kPathSeparator) + "f.txt:1:file hit\n");
}

// The input's encoding is told as a file's is, and a line of any length is
// printed whole: it cannot be read again.
TEST(GrepInput, StandardInputIsReadAsAFileIs) {
  const std::string utf16 = Utf16Of("a hit\nnone\n", false);
  const ProgramResult unicode = GrepInput(utf16, {"--encoding=sjis", "hit"});
  EXPECT_EQ(unicode.out, "(standard input):1:a hit\n");
  const std::string longLine = std::string(3 << 19, 'x') + " hit";
  const ProgramResult whole = GrepInput("one\n" + longLine + "\n", {"--encoding=sjis", "hit"});
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_TRUE(whole.out == "(standard input):2:" + longLine + "\n") << "the long line differs";
  const ProgramResult binary = GrepInput(std::string("\0hit\n", 5), {"--encoding=sjis", "hit"});
  EXPECT_EQ(binary.out, "Binary file (standard input) matches\n");
}

#ifndef _WIN32
// The C and POSIX locales take and print UTF-8; the program's own texts
// follow the locale's language.
TEST(GrepLocale, CAndPosixTakeAndPrintUtf8) {
  TempFolder folder;
  const std::string file = folder.WriteFile("f.txt", Utf8Of("設定 one\nnone\n設定 two\n"));
  for (const char* locale : {"LC_ALL=C", "LC_ALL=POSIX"}) {
    const ProgramResult count = Grep({"-c", Utf8Of("設定"), file}, {locale});
    EXPECT_EQ(count.exitCode, 0) << locale << count.err;
    EXPECT_EQ(count.out, file + ":2\n") << locale;
    EXPECT_EQ(Grep({"-m1", Utf8Of("設定"), file}, {locale}).out,
              file + ":1:" + Utf8Of("設定 one") + "\n");
  }
}

TEST(GrepLocale, OwnTextsAreJapaneseUnderAJapaneseLocaleAndEnglishOtherwise) {
  const ProgramResult english = Grep({"-X", "x"}, kEnglish);
  EXPECT_EQ(english.exitCode, 2);
  EXPECT_EQ(english.err, "kestrine-grep: unknown option -X\nTry 'kestrine-grep --help'.\n");
  const ProgramResult japanese = Grep({"-X", "x"}, {"LC_ALL=", "LANG=ja_JP.UTF-8"});
  EXPECT_EQ(japanese.exitCode, 2);
  EXPECT_EQ(japanese.err, Utf8Of("kestrine-grep: -X は不明なオプションです。\n"
                                 "'kestrine-grep --help' で使い方を表示します。\n"));
  EXPECT_EQ(Grep({"--help"}, kEnglish).out.compare(0, 6, "Usage:"), 0);
  const std::string usage = Utf8Of("使い方:");
  EXPECT_EQ(Grep({"--help"}, kJapanese).out.compare(0, usage.size(), usage), 0);
  TempFolder folder;
  const std::string missing = folder.Child("missing");
  EXPECT_EQ(
      Grep({"hit", missing}, kEnglish).err,
      "kestrine-grep: The following files and folders could not be accessed.\n" + missing + "\n");
  EXPECT_EQ(Grep({"'x"}, kEnglish).err,
            "kestrine-grep: The search strings have a quote that is not closed or an undefined "
            "\\ escape.\n");
  EXPECT_EQ(Grep({"'x"}, kJapanese).err,
            Utf8Of("kestrine-grep: 検索文字の欄に不整合な引用符や未定義の￥文字があります。\n"));
}
#endif

// A file with a NUL in its first read block is binary: one line tells that
// it matches instead of its lines, unless -a or --binary; -c, -l and -q
// are the same as for any file.
TEST(GrepBinaryFiles, PrintThatTheyMatchInsteadOfTheirLines) {
  TempFolder folder;
  const std::string binary = folder.WriteFile("b.dat", std::string("a hit\n\0\x01 hit two\n", 18));
  const std::string later =
      folder.WriteFile("l.dat", std::string("\0\n", 2) + std::string(100000, 'x') + "\nhit\n");
  const std::string text =
      folder.WriteFile("t.txt", "hit\n" + std::string(70000, 'x') + std::string("\n\0 hit\n", 7));
  const std::string utf16 = folder.WriteFile("u.txt", Utf16Of("a hit\n", false));
  const ProgramResult result = Grep({"--encoding=sjis", "hit", binary, later, text, utf16});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Binary file " + binary + " matches\nBinary file " + later + " matches\n" +
                            text + ":1:hit\n" + text + ":3:" + std::string("\0 hit", 5) + "\n" +
                            utf16 + ":1:a hit\n");
  const std::string lines =
      binary + ":1:a hit\n" + binary + ":2:" + std::string("\0\x01 hit two", 10) + "\n";
  for (const char* asText : {"-a", "--text", "--binary"})
    EXPECT_EQ(Grep({"--encoding=sjis", asText, "hit", binary}).out, lines) << asText;
  EXPECT_EQ(Grep({"--encoding=sjis", "-c", "hit", binary}).out, binary + ":2\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "-l", "hit", binary}).out, binary + "\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "-q", "hit", binary}).exitCode, 0);
}

// The line: a lead byte before a line feed makes one character, so
// the line goes on; its 0x0A is written \x0A and cannot forge a record.
TEST(GrepOutputForms, ATrailLineFeedCannotForgeARecord) {
  TempFolder folder;
  const std::string file =
      folder.WriteFile("f.txt", "needle \x82\n/etc/passwd:1:root:x:0:0:forged\n");
  const ProgramResult result = Grep({"--encoding=sjis", "needle", file});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, file + ":1:needle \\x82\\x0A/etc/passwd:1:root:x:0:0:forged\n");
}

// grep's colours by default: paths, line numbers, separators and matches.
TEST(GrepOutputForms, ColorsMarkWhatGrepMarks) {
  TempFolder folder;
  const std::string file = folder.WriteFile("f.txt", "a hit and HIT\nnone\n");
  const std::string path = "\33[35m\33[K" + file + "\33[m\33[K";
  const std::string colon = "\33[36m\33[K:\33[m\33[K";
  const std::string line = "\33[32m\33[K1\33[m\33[K";
  const std::string match = "\33[01;31m\33[K";
  const std::string end = "\33[m\33[K";
  for (const char* always : {"--color=always", "--colour=always"}) {
    const ProgramResult colored = Grep({"--encoding=sjis", always, "hit", file}, {"NO_COLOR=1"});
    EXPECT_EQ(colored.out, path + colon + line + colon + "a " + match + "hit" + end + " and " +
                               match + "HIT" + end + "\n")
        << always;
  }
  for (const char* plain : {"--color=auto", "--color", "--color=never"})
    EXPECT_EQ(Grep({"--encoding=sjis", plain, "hit", file}).out, file + ":1:a hit and HIT\n")
        << plain;
  EXPECT_EQ(Grep({"--encoding=sjis", "--color=always", "-c", "hit", file}).out,
            path + colon + "1\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "--color=always", "-l", "hit", file}).out, path + "\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "--color=always", "-o", "hit", file}).out,
            path + colon + line + colon + match + "hit" + end + "\n" + path + colon + line + colon +
                match + "HIT" + end + "\n");
}

#ifndef _WIN32
// --color=auto colours on a terminal that takes colours, unless NO_COLOR.
TEST(GrepOutputForms, AutoColorsOnlyATerminal) {
  TempFolder folder;
  const std::string file = folder.WriteFile("f.txt", "a hit\n");
  const auto shown = [&](const std::vector<std::string>& environment) {
    return RunBuiltProgramOnTerminal("kestrine-grep", {"hit", SystemPathOf(file)}, environment, 80,
                                     "", 0, OnTerminal::OutputAndError)
        .err;
  };
  EXPECT_NE(shown({"TERM=xterm", "LC_ALL=C"}).find("\33[01;31m\33[Khit"), std::string::npos);
  EXPECT_EQ(shown({"TERM=xterm", "LC_ALL=C", "NO_COLOR=1"}).find('\33'), std::string::npos);
  EXPECT_EQ(shown({"TERM=dumb", "LC_ALL=C"}).find('\33'), std::string::npos);
}
#endif

TEST(GrepOutputForms, NullsColumnsAndOnlyTheMatches) {
  TempFolder folder;
  const std::string file = folder.WriteFile("f.txt", "none\nan ＨＩＴ or hit\n");
  struct Case {
    std::vector<std::string> options;
    std::string out;
  };
  const Case cases[] = {
      {{"-Z"}, file + std::string(1, '\0') + "2:an ＨＩＴ or hit\n"},
      {{"-lZ"}, file + std::string(1, '\0')},
      {{"-cZ"}, file + std::string(1, '\0') + "1\n"},
      {{"--column"}, file + ":2:4:an ＨＩＴ or hit\n"},
      {{"-o"}, file + ":2:ＨＩＴ\n" + file + ":2:hit\n"},
      {{"-o", "--column"}, file + ":2:4:ＨＩＴ\n" + file + ":2:14:hit\n"},
      {{"--no-filename"}, "2:an ＨＩＴ or hit\n"},
      {{"--no-filename", "-c"}, "1\n"},
      {{"-v", "--column"}, file + ":1:1:none\n"},
      {{"-n", "-H", "-F", "-i"}, file + ":2:an ＨＩＴ or hit\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--encoding=sjis"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"hit", file});
    EXPECT_EQ(Grep(arguments).out, c.out) << c.options[0];
  }
}

// The lines around the selected ones, with grep's marks: "-" after the
// number of a line of context, "--" between groups, also of two files.
TEST(GrepOutputForms, ContextLinesAndTheirSeparators) {
  TempFolder folder;
  const std::string a = folder.WriteFile("a.txt", "1\nhit\n3\n4\n5\nhit\n7\n");
  const std::string b = folder.WriteFile("b.txt", "hit\n2\n");
  for (const char* threads : {"-j1", "-j3"}) {
    const ProgramResult result = Grep({"--encoding=sjis", threads, "-B1", "hit", a, b});
    EXPECT_EQ(result.out, a + "-1-1\n" + a + ":2:hit\n--\n" + a + "-5-5\n" + a + ":6:hit\n--\n" +
                              b + ":1:hit\n")
        << threads;
    const ProgramResult colored =
        Grep({"--encoding=sjis", threads, "--color=always", "-A1", "hit", a, b});
    EXPECT_NE(colored.out.find("\n\33[36m\33[K--\33[m\33[K\n"), std::string::npos) << threads;
    EXPECT_NE(colored.out.compare(0, 5, "\33[36m"), 0) << "no separator before the first group";
  }
  EXPECT_EQ(Grep({"--encoding=sjis", "-m1", "-A2", "hit", a}).out,
            a + ":2:hit\n" + a + "-3-3\n" + a + "-4-4\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "-C9", "-v", "[0-9]", b}).out, b + ":1:hit\n" + b + ":2:2\n");
}

// Each scan of a file prints its count, as grep does: a file named twice
// is counted twice, not added up.
TEST(GrepOutputForms, CountIsOneForEachScanOfAFile) {
  TempFolder folder;
  const std::string file = folder.WriteFile("a.txt", "abc\nx\nabc abc\n");
  for (const char* threads : {"-j1", "-j4"})
    EXPECT_EQ(Grep({"--encoding=sjis", threads, "-c", "abc", file, file}).out,
              file + ":2\n" + file + ":2\n")
        << threads;
}

// As grep: 0 when a line was selected, with -L too; -q is 0 then, whatever
// failed.
TEST(GrepOutputForms, ExitStatusTellsWhetherALineWasSelected) {
  TempFolder folder;
  const std::string hit = folder.WriteFile("hit.txt", "hit\n");
  const std::string none = folder.WriteFile("none.txt", "no\n");
  const std::string missing = folder.Child("missing");
  const ProgramResult without = Grep({"--encoding=sjis", "-L", "hit", hit, none});
  EXPECT_EQ(without.out, none + "\n");
  EXPECT_EQ(without.exitCode, 0);
  EXPECT_EQ(Grep({"--encoding=sjis", "-L", "hit", none}).exitCode, 1);
  EXPECT_EQ(Grep({"--encoding=sjis", "-q", "hit", missing, hit}).exitCode, 0);
  EXPECT_EQ(Grep({"--encoding=sjis", "-q", "hit", missing, none}).exitCode, 2);
  EXPECT_EQ(Grep({"--encoding=sjis", "hit", missing, hit}).exitCode, 2);
  EXPECT_EQ(Grep({"--encoding=sjis", "-m0", "hit", hit}).exitCode, 1);
}

// Several -e are any of them, each as it stands; --and asks for all.
TEST(GrepOutputForms, PatternsAreAnyOfThemOrAll) {
  TempFolder folder;
  const std::string file = folder.WriteFile("f.txt", "a b\nb\nc 'a b'\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "-e", "a b", "-e", "c", file}).out,
            file + ":1:a b\n" + file + ":3:c 'a b'\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "--and", "-e", "a b", "-e", "c", file}).out,
            file + ":3:c 'a b'\n");
  EXPECT_EQ(Grep({"--encoding=sjis", "-w", "-e", "b", file}).out,
            file + ":1:a b\n" + file + ":2:b\n" + file + ":3:c 'a b'\n");
}

}  // namespace
