// kestrine-grep against GNU grep on a small UTF-8 tree: the options that
// the two share print the same, as grep -HnF prints them.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "run_program.h"
#include "unicode_fixture.h"

#ifndef _WIN32
#include <unistd.h>

namespace {

const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};

// GNU grep of the system, or "" when there is none.
std::string GnuGrep() {
  for (const char* path : {"/usr/bin/grep", "/bin/grep"})
    if (access(path, X_OK) == 0) {
      ProgramRun version;
      version.arguments = {"--version"};
      if (RunProgramAt(path, version).out.find("GNU grep") != std::string::npos)
        return path;
    }
  return "";
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Without the lines of the files that grep -c counts 0: kestrine-grep -c
// keeps its meaning, as ripgrep's, and prints only the files with a line.
std::string WithoutZeroCounts(const std::string& text) {
  std::string kept;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    if (line.size() < 2 || line.compare(line.size() - 2, 2, ":0") != 0)
      kept += line + "\n";
  return kept;
}

class GrepCompatTest : public ::testing::Test {
 protected:
  GrepCompatTest() {
    folder_.WriteFile("a.txt",
                      Utf8Of("設定ファイル\nfoo bar\nFOO\nfoobar\nnothing\n設定 値\nfoo\n"));
    folder_.WriteFile("b.txt", "no match here\nanother line\n");
    folder_.MakeFolder("sub");
    folder_.WriteFile("sub/c.txt", "x\nfoo\ny\nz\nw\nfoo baz\nlast foo foo\nend\n");
  }

  // Both programs in the tree with the same options and files.
  ProgramResult Run(const std::string& program, std::vector<std::string> arguments) {
    ProgramRun run;
    run.arguments = std::move(arguments);
    run.environment = kUtf8;
    run.workingFolder = folder_.path();
    return program.empty() ? RunBuiltProgram("kestrine-grep", run) : RunProgramAt(program, run);
  }

  TempFolder folder_;
};

TEST_F(GrepCompatTest, PrintsWhatGrepPrints) {
  const std::string grep = GnuGrep();
  if (grep.empty())
    GTEST_SKIP() << "no GNU grep";
  const std::string kanji = Utf8Of("設定");
  // kestrine-grep folds case unless -s; grep folds it with -i.
  const std::vector<std::vector<std::string>> cases = {
      {"-s", "-l", "foo"},
      {"-s", "-L", "foo"},
      {"-c", "-i", "foo"},
      {"-s", "-A1", "foo"},
      {"-s", "-B2", "foo"},
      {"-s", "-C1", "foo"},
      {"-s", "-e", "foo", "-e", kanji},
      {"-s", "-v", "foo"},
      {"-s", "-m1", "foo"},
      {"-s", "-w", "foo"},
      {"-s", "-w", kanji},
      {"-s", "-o", "foo"},
      {"-s", "-m1", "-A2", "foo"},
      {"-s", "-lZ", "foo"},
      {"-s", "-c", "-v", "foo"},
  };
  const std::vector<std::string> files = {"a.txt", "b.txt", "sub/c.txt"};
  for (std::vector<std::string> arguments : cases) {
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::vector<std::string> grepArguments = {"-HnF"};
    grepArguments.insert(grepArguments.end(), arguments.begin() + (arguments[0] == "-s"),
                         arguments.end());
    const ProgramResult ours = Run("", arguments);
    const ProgramResult theirs = Run(grep, grepArguments);
    const std::string what = arguments[1] + " " + arguments[2];
    EXPECT_EQ(ours.exitCode, theirs.exitCode) << what;
    const bool counts = std::find(arguments.begin(), arguments.end(), "-c") != arguments.end();
    EXPECT_EQ(ours.out, counts ? WithoutZeroCounts(theirs.out) : theirs.out) << what;
    EXPECT_EQ(ours.err, "") << what;
  }
  // The walk takes the folders in the system's order, grep in its own.
  const ProgramResult ours = Run("", {"-s", "-rn", "foo", "."});
  const ProgramResult theirs = Run(grep, {"-HnF", "-rn", "foo", "."});
  EXPECT_EQ(ours.exitCode, 0);
  EXPECT_EQ(SortedLines(ours.out), SortedLines(theirs.out));
  const ProgramResult quiet = Run("", {"-q", "foo", "a.txt", "b.txt"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.out + quiet.err, "");
  EXPECT_EQ(Run("", {"-q", "absent", "a.txt"}).exitCode, 1);
}

}  // namespace
#endif
