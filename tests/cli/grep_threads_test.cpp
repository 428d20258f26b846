// kestrine-grep on several threads prints what it prints on one.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "fixture.h"
#include "run_program.h"
#include "sorted_lines.h"

namespace {

const std::string kSep(1, kPathSeparator);

// Folders of files with hits, files without, and a file too big for one
// read block, so that the threads finish out of walk order.
class GrepThreadsTest : public ::testing::Test {
 protected:
  GrepThreadsTest() {
    for (int f = 0; f < 6; ++f) {
      const std::string sub = "d" + std::to_string(f);
      folder.MakeFolder(sub);
      for (int i = 0; i < 12; ++i) {
        std::string text;
        for (int line = 0; line < (i * 7 + f) % 9; ++line)
          text += line % 3 == 0 ? "a hit here\r\n" : "nothing\r\n";
        folder.WriteFile(sub + kSep + "f" + std::to_string(i) + ".txt", text);
      }
    }
    std::string big;
    for (int line = 0; line < 40000; ++line)
      big += line % 5 == 0 ? "hit " + std::to_string(line) + "\n" : "filler line\n";
    folder.WriteFile("d2" + kSep + "big.txt", big);
  }

  ProgramResult Grep(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--encoding=sjis");
    return RunBuiltProgram("kestrine-grep", arguments, {});
  }

  TempFolder folder;
};

// The locations share one pool: a missing one between them is logged in its
// place.
TEST_F(GrepThreadsTest, EveryThreadCountPrintsTheSameInWalkOrder) {
  const std::string missing = folder.Child("missing");
  const std::string again = folder.Child("d2");
  for (const char* format : {"--format=grep", "--format=hits"}) {
    SCOPED_TRACE(format);
    const ProgramResult one = Grep({"-j1", format, "hit", folder.path(), missing, again});
    ASSERT_EQ(one.exitCode, 2);
    ASSERT_GT(one.out.size(), 8000u * 10);
    for (const std::vector<std::string>& threads :
         {std::vector<std::string>{"-j", "2"}, {"-j7"}, {"--threads=16"}}) {
      std::vector<std::string> arguments = threads;
      arguments.insert(arguments.end(), {format, "hit", folder.path(), missing, again});
      const ProgramResult many = Grep(arguments);
      EXPECT_EQ(many.exitCode, one.exitCode) << threads[0];
      EXPECT_EQ(many.out, one.out) << threads[0];
      EXPECT_EQ(many.err, one.err) << threads[0];
    }
  }
}

// The threads count the lines of their files, and each file's count comes
// in walk order once its hits have all come.
TEST_F(GrepThreadsTest, EveryThreadCountCountsTheSameInWalkOrder) {
  const ProgramResult one = Grep({"-j1", "--count", "hit", folder.path()});
  ASSERT_EQ(one.exitCode, 0);
  EXPECT_NE(one.out.find("big.txt:8000\n"), std::string::npos) << one.out;
  for (const char* threads : {"-j2", "-j7", "--threads=16"}) {
    const ProgramResult many = Grep({threads, "--count", "hit", folder.path()});
    EXPECT_EQ(many.exitCode, 0) << threads;
    EXPECT_EQ(many.out, one.out) << threads;
  }
}

// Each thread prints its files' context, their separators, counts and
// paths; the walk's thread puts them in order and drops the separator
// before the first group.
TEST_F(GrepThreadsTest, EveryThreadCountPrintsTheSameForEveryOutput) {
  const std::vector<std::vector<std::string>> outputs = {
      {"-A1"},      {"-C2", "-v"},  {"-o", "--column"},        {"-L"}, {"-l"},
      {"-c", "-v"}, {"-m2", "-A1"}, {"--color=always", "-B1"}, {"-w"}, {"-lZ", "-v"}};
  for (const std::vector<std::string>& output : outputs) {
    std::vector<std::string> arguments = {"-j1"};
    arguments.insert(arguments.end(), output.begin(), output.end());
    arguments.insert(arguments.end(), {"hit", folder.path()});
    const ProgramResult one = Grep(arguments);
    ASSERT_EQ(one.exitCode, 0) << output[0] << one.err;
    ASSERT_FALSE(one.out.empty()) << output[0];
    for (const char* threads : {"-j2", "-j7", "--threads=16"}) {
      arguments[0] = threads;
      const ProgramResult many = Grep(arguments);
      EXPECT_EQ(many.exitCode, one.exitCode) << output[0] << " " << threads;
      EXPECT_TRUE(many.out == one.out) << output[0] << " " << threads;
    }
  }
}

// 41 names of one file, each searched as a file of its own while others are
// being read: every thread count finds every line under every name.
TEST(GrepHardLinks, EveryNameOfAFileIsSearchedOnEveryThreadCount) {
  TempFolder folder;
  std::string text;
  for (int line = 0; line < 20000; ++line)
    text += line % 4 == 0 ? "needle " + std::to_string(line) + "\n" : "hay hay hay hay\n";
  const std::string first = folder.WriteFile("name0.txt", text);
  std::vector<std::string> counts = {first + ":5000"};
  for (int i = 1; i <= 40; ++i)
    counts.push_back(folder.LinkFile(first, "name" + std::to_string(i) + ".txt") + ":5000");
  std::sort(counts.begin(), counts.end());
  for (const char* format : {"--count", "--format=hits"}) {
    SCOPED_TRACE(format);
    std::string printedByOne;
    for (const char* threads : {"-j1", "-j2", "-j16"}) {
      const ProgramResult result = RunBuiltProgram(
          "kestrine-grep", {"--encoding=sjis", threads, format, "needle", folder.path()}, {});
      EXPECT_EQ(result.exitCode, 0) << threads;
      EXPECT_EQ(result.err, "") << threads;
      if (std::string(format) == "--count")
        EXPECT_EQ(SortedLines(result.out), counts) << threads;
      else
        EXPECT_EQ(SortedLines(result.out).size(), 41u * 5000) << threads;
      if (printedByOne.empty())
        printedByOne = result.out;
      EXPECT_EQ(result.out, printedByOne) << threads;
    }
  }
}

TEST_F(GrepThreadsTest, ThreadCountsOutsideOneTo1024AreRefused) {
  for (const char* threads : {"-j0", "-jx", "-j1025", "--threads=", "--threads=-1", "-j 2"}) {
    const ProgramResult result = Grep({threads, "hit", folder.path()});
    EXPECT_EQ(result.exitCode, 2) << threads;
    EXPECT_EQ(result.out, "") << threads;
  }
  EXPECT_EQ(Grep({"-j"}).exitCode, 2) << "a missing count";
}

}  // namespace
