// The command line of kestrine-grep: grep's and ripgrep's options, short
// ones bundled, and the operands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grep_options.h"
#include "messages.h"
#include "terminal.h"

namespace {

using Texts = std::vector<std::string>;

// A refused command line fails the test with the parser's reason but does not end it, since
// EXPECT_TRUE goes on: the checks that follow run on whatever the parser left in options. Each
// call starts from fresh options, so nothing carries over from one case to the next.
GrepOptions Parsed(const Texts& arguments) {
  GrepOptions options;
  std::string error;
  EXPECT_TRUE(ParseGrepOptions(arguments, &options, &error)) << error;
  return options;
}

// The counterpart of Parsed for command lines that must be refused; what the parser left in
// options is not looked at.
std::string ErrorOf(const Texts& arguments) {
  GrepOptions options;
  std::string error;
  EXPECT_FALSE(ParseGrepOptions(arguments, &options, &error));
  return error;
}

TEST(GrepOptions, ShortOptionsBundleAndTakeTheirValuesEitherWay) {
  const GrepOptions rn = Parsed({"-rn", "x"});
  EXPECT_TRUE(rn.recursiveGiven);
  EXPECT_EQ(rn.strings, "x");
  const GrepOptions lz = Parsed({"-lZ", "x"});
  EXPECT_EQ(lz.format, HitFormat::FilesWithMatches);
  EXPECT_TRUE(lz.nullAfterName);
  // Four flags share one hyphen, then numbers come in both ways: -m1 and -B3 carry theirs in the
  // same argument, -A takes the next one.
  const GrepOptions words = Parsed({"-wvoH", "-m1", "-A", "2", "-B3", "x"});
  EXPECT_TRUE(words.wholeWords && words.invert && words.onlyMatching && words.withFileName);
  EXPECT_EQ(words.maxCount, 1);
  EXPECT_EQ(words.linesAfter, 2);
  EXPECT_EQ(words.linesBefore, 3);
  // -C sets both sides at once, so the 4 must show up before and after.
  EXPECT_EQ(Parsed({"-C4", "x"}).linesBefore, 4);
  EXPECT_EQ(Parsed({"-C4", "x"}).linesAfter, 4);
  EXPECT_EQ(Parsed({"-ie", "x"}).patterns, Texts{"x"}) << "a value after a flag";
  // A value is taken as it comes, even if it looks like an operand or is empty: "-" becomes a
  // pattern here, and "" is kept as the third. Repeated -e add up in the order given.
  EXPECT_EQ(Parsed({"-efoo", "-e", "-", "-e", ""}).patterns, (Texts{"foo", "-", ""}));
  EXPECT_EQ(Parsed({"-j7", "x"}).threads, 7);
}

TEST(GrepOptions, LongOptionsTakeTheirValuesAfterAnEqualsSignOrAsTheNextArgument) {
  EXPECT_EQ(Parsed({"--max-count=2", "x"}).maxCount, 2);
  EXPECT_EQ(Parsed({"--max-count", "2", "x"}).maxCount, 2);
  EXPECT_EQ(Parsed({"--regexp=a b", "--regexp", "c"}).patterns, (Texts{"a b", "c"}));
  // The numbers differ, 1 after and 5 before, so that mixing up the two sides would show.
  EXPECT_EQ(Parsed({"--after-context=1", "--before-context", "5", "x"}).linesBefore, 5);
  // The value of --color may be left out and counts only after an equals sign. The next argument
  // is left alone, so x is still there as STRINGS.
  EXPECT_EQ(Parsed({"--color", "x"}).color, ColorChoice::Auto);
  EXPECT_EQ(Parsed({"--color", "never"}).color, ColorChoice::Auto) << "never is STRINGS here";
  EXPECT_EQ(Parsed({"--color=always", "x"}).color, ColorChoice::Always);
  EXPECT_EQ(Parsed({"--colour=never", "x"}).color, ColorChoice::Never);
  const GrepOptions all = Parsed({"--files-without-match", "--null", "--text", "--no-filename",
                                  "--column", "--word-regexp", "--invert-match", "x"});
  EXPECT_EQ(all.format, HitFormat::FilesWithoutMatch);
  EXPECT_TRUE(all.nullAfterName && all.binaryAsText && !all.withFileName && all.column &&
              all.wholeWords && all.invert);
  EXPECT_EQ(Parsed({"--silent", "x"}).format, HitFormat::Quiet);
}

// STRINGS is the first operand unless a string is given with -e: then every
// operand is a LOCATION, wherever the -e stands. "-" alone is an operand,
// and "--" ends the options.
TEST(GrepOptions, OperandsAreStringsAndLocationsAsGrepTakesThem) {
  // Options may stand between operands: -s is taken out, and a and b stay LOCATIONs in their
  // order.
  const GrepOptions strings = Parsed({"x", "a", "-s", "b"});
  EXPECT_EQ(strings.strings, "x");
  EXPECT_EQ(strings.locations, (Texts{"a", "b"}));
  // The x comes before the -e and still ends up a LOCATION, so the role of the first operand is
  // settled only once all arguments are read.
  const GrepOptions patterns = Parsed({"x", "a", "-e", "y"});
  EXPECT_EQ(patterns.patterns, Texts{"y"});
  EXPECT_EQ(patterns.locations, (Texts{"x", "a"}));
  EXPECT_EQ(Parsed({"x", "-"}).locations, Texts{"-"});
  const GrepOptions ended = Parsed({"--", "-s", "-v"});
  EXPECT_EQ(ended.strings, "-s");
  EXPECT_EQ(ended.locations, Texts{"-v"});
  // Shows that -s was not also read as an option, which would have set MODE_MATCH_CASE.
  EXPECT_EQ(ended.mode & MODE_MATCH_CASE, 0);
}

// The options that say what is printed override one another whatever their
// order, as in grep; the others that disagree take the last.
TEST(GrepOptions, TheStrongerOutputAndTheLastChoiceTakeEffect) {
  // Quiet is the strongest, then the two formats that name files, then Count, then what --format
  // chooses. Between -l and -L, equal in strength, the last one wins.
  EXPECT_EQ(Parsed({"-c", "-l", "x"}).format, HitFormat::FilesWithMatches);
  EXPECT_EQ(Parsed({"-l", "-L", "x"}).format, HitFormat::FilesWithoutMatch);
  EXPECT_EQ(Parsed({"-L", "-l", "x"}).format, HitFormat::FilesWithMatches);
  EXPECT_EQ(Parsed({"-q", "-l", "-c", "x"}).format, HitFormat::Quiet);
  EXPECT_EQ(Parsed({"-c", "--format=hits", "x"}).format, HitFormat::Count);
  EXPECT_EQ(Parsed({"--format=hits", "x"}).format, HitFormat::Hits);
  // The mask picks the one bit under test, because mode holds others too, such as MODE_SUBFOLDERS.
  EXPECT_EQ(Parsed({"-s", "-i", "x"}).mode & MODE_MATCH_CASE, 0);
  EXPECT_EQ(Parsed({"-i", "-s", "x"}).mode & MODE_MATCH_CASE, MODE_MATCH_CASE);
  EXPECT_EQ(Parsed({"--or", "--and", "x"}).needed, StringsNeeded::All);
  EXPECT_EQ(Parsed({"--and", "--or", "x"}).needed, StringsNeeded::Any);
  EXPECT_EQ(Parsed({"--no-subfolders", "-R", "x"}).mode & MODE_SUBFOLDERS, MODE_SUBFOLDERS);
  EXPECT_EQ(Parsed({"-r", "--no-subfolders", "x"}).mode & MODE_SUBFOLDERS, 0);
  EXPECT_TRUE(Parsed({"--no-filename", "-H", "x"}).withFileName);
  EXPECT_EQ(Parsed({"-F", "-n", "x"}).strings, "x") << "what kestrine-grep always does";
}

TEST(GrepOptions, WhatIsNotUnderstoodIsRefusedWithItsReason) {
  struct Case {
    Texts arguments;
    std::string error;
  };
  // The reason names the letter at fault and not its bundle: -rX gives -X. Long names must be
  // complete, so --colo is unknown. In -Ax the x is the value of -A and fails as a number. An
  // empty value, as in --color=, is a wrong one and not a missing one. -j is reported under its
  // long name.
  const Case cases[] = {
      {{"-rX", "x"}, "unknown option -X"},
      {{"--bogus=1", "x"}, "unknown option --bogus"},
      {{"--colo", "x"}, "unknown option --colo"},
      {{"x", "-A"}, "-A needs a value"},
      {{"x", "--regexp"}, "--regexp needs a value"},
      {{"-Ax", "x"}, "-A must be a number of 0 or more"},
      {{"--max-count=-1", "x"}, "--max-count must be a number of 0 or more"},
      {{"--count=3", "x"}, "--count takes no value"},
      {{"--color=", "x"}, "--color must be auto, always or never"},
      {{"--color=yes", "x"}, "--color must be auto, always or never"},
      {{"--format=xml", "x"}, "--format must be grep or hits"},
      {{"-j0", "x"}, "--threads must be a number from 1 to 1024"},
      {{}, "no search strings given"},
      {{"-i"}, "no search strings given"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(c.arguments), c.error) << c.arguments.size();
  // The chosen language outlasts the call, so it is set back below for the tests that expect
  // English. The check between is an EXPECT, which does not return early and skip that.
  ChooseJapaneseMessages(true);
  EXPECT_EQ(ErrorOf({"-rX", "x"}), ShiftJisToTerminal("-X は不明なオプションです。"));
  ChooseJapaneseMessages(false);
}

// Parsed also checks that these are accepted without STRINGS, where -i alone is refused.
TEST(GrepOptions, HelpAndVersionNeedNoStrings) {
  EXPECT_TRUE(Parsed({"-h"}).help);
  EXPECT_TRUE(Parsed({"--version"}).version);
}

}  // namespace
