/*
 * Runs the built kestrine-grep on a small Shift-JIS file and checks exit status and output when
 * its strings are taken as regular expressions, by --regex or -P. The fixture writes the file
 * before each test and keeps its path, which the tests pass as the place to search and put in
 * front of the lines they expect. Grep adds the encoding option ahead of each test's own
 * arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "run_program.h"

namespace {

// kestrine-grep --regex on a Shift-JIS file (the texts as Shift-JIS bytes).
class GrepRegexTest : public ::testing::Test {
 protected:
  GrepRegexTest() {
    // The expected outputs rely on the number and content of these five lines, so a line added or
    // changed here changes them too.
    a = folder.WriteFile("a.txt", "a=1\n\x90\xDD\x92\xE8 = 42\nMyConfig\nConfig\n\xB6\xDE\xB2\n");
  }

  // The arguments are a copy, so putting the encoding in front leaves the caller's list as it was.
  ProgramResult Grep(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--encoding=sjis");
    return RunBuiltProgram("kestrine-grep", arguments);
  }

  TempFolder folder;
  std::string a;
};

TEST_F(GrepRegexTest, EachStringIsAPattern) {
  const struct {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"--regex", "\x90\xDD\x92\xE8\\s*=\\s*\\d+"}, ":2:\x90\xDD\x92\xE8 = 42\n"},
      {{"-P", "[A-Z][a-z]+Config"}, ":3:MyConfig\n"},
      {{"-P", "--or", "^a=\\d ^Config$"}, ":1:a=1\n|:4:Config\n"},
      {{"-P", "^[\x83\x41-\x83\x93]+$"}, ":5:\xB6\xDE\xB2\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(a);
    const ProgramResult result = Grep(arguments);
    std::string expected = a + c.out;
    // A bar stands for the path at the start of a further output line, as in the --or case with
    // its two hits. The search restarts from the beginning each time, so the path itself must hold
    // no bar.
    for (size_t bar; (bar = expected.find('|')) != std::string::npos;)
      expected.replace(bar, 1, a);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected);
  }
}

TEST_F(GrepRegexTest, RefusesAPatternThatDoesNotCompileWithExitTwo) {
  const ProgramResult result = Grep({"--regex", "ab(c", a});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  // Only this part of the message is looked for, as Shift-JIS bytes; the text around it is not
  // compared.
  EXPECT_NE(result.err.find("\x8C\x9F\x8D\xF5\x95\xB6\x8E\x9A\x82\xCC\x90\xB3\x8B\x4B\x95\x5C"
                            "\x8C\xBB\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC"
                            "\x82\xB9\x82\xF1\x81\x69\x33 "),
            std::string::npos)
      << result.err;
}

// Without --regex the same text is a string, its backslash an escape.
TEST_F(GrepRegexTest, WithoutTheOptionAPatternIsAString) {
  // Status 1 means that the text was accepted and found in no line, status 2 that \d was refused
  // as an escape.
  EXPECT_EQ(Grep({"[A-Z][a-z]+Config", a}).exitCode, 1);
  EXPECT_EQ(Grep({"\\d", a}).exitCode, 2);
}

// The patterns select whole matching lines, which the per-file outputs
// count and name as they do the strings' lines.
TEST_F(GrepRegexTest, TheFileOutputsTakeThePatternsLines) {
  const struct {
    std::vector<std::string> arguments;
    std::string out;
    int exitCode;
  } cases[] = {
      {{"-P", "-c", "Config$"}, ":2\n", 0}, {{"-P", "-c", "^[aC]"}, ":2\n", 0},
      {{"-P", "-l", "\\d+"}, "\n", 0},      {{"-P", "-L", "^z+$"}, "\n", 1},
      {{"-P", "-q", "Config"}, "", 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(a);
    const ProgramResult result = Grep(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[1] << result.err;
    // An empty out means no output at all, not even the path.
    EXPECT_EQ(result.out, c.out.empty() ? "" : a + c.out) << c.arguments[1];
  }
}

// What the patterns' scan does not take is refused, not ignored.
TEST_F(GrepRegexTest, OptionsThatSelectOtherLinesAreRefused) {
  // Each option is tried alone with -P, so that one refusal cannot hide that another option was
  // accepted.
  for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{
           {"-v"}, {"-w"}, {"-C1"}, {"-m1"}, {"-o"}, {"--column"}, {"--color=always"}}) {
    std::vector<std::string> arguments = {"-P"};
    arguments.insert(arguments.end(), refused.begin(), refused.end());
    arguments.insert(arguments.end(), {"Config", a});
    const ProgramResult result = Grep(arguments);
    EXPECT_EQ(result.exitCode, 2) << refused[0];
    EXPECT_EQ(result.out, "") << refused[0];
    // The message must name -P, the option that the refused one does not go with.
    EXPECT_NE(result.err.find("-P"), std::string::npos) << refused[0] << result.err;
  }
  // Standard input is refused with -P as well.
  const ProgramResult input = Grep({"-P", "Config", "-"});
  EXPECT_EQ(input.exitCode, 2);
  EXPECT_EQ(input.out, "");
}

}  // namespace
