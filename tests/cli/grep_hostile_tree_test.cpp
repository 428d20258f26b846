// kestrine-grep on trees that once hung it or fed it its own output. The
// program runs as a child with a time limit, so a hang fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "fixture.h"
#include "run_program.h"
#include "sorted_lines.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const std::string kSep(1, kPathSeparator);

// The hits of a.txt fill more than the output's buffer, so that they are in
// the output file when it comes to be searched: were it searched, its lines
// would match and be printed again.
TEST(GrepOwnOutput, TheFileThatTakesTheHitsIsNotSearched) {
  TempFolder folder;
  std::string lines;
  for (int i = 0; i < 1000; ++i)
    lines += "hit\n";
  const std::string file = folder.WriteFile("a.txt", lines);
  const std::string output = folder.Child("o.txt");
  for (const std::vector<std::string>& locations :
       {std::vector<std::string>{file, output}, std::vector<std::string>{folder.path()}}) {
    std::vector<std::string> arguments = {"--encoding=sjis", "hit"};
    arguments.insert(arguments.end(), locations.begin(), locations.end());
    ProgramRun run{arguments, {}};
    run.outPath = output;
    const ProgramResult result = RunBuiltProgram("kestrine-grep", run);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> printed = SortedLines(result.out);
    EXPECT_EQ(printed.size(), 1000u);
    EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                            [&](const std::string& line) { return line.rfind(file, 0) == 0; }),
              1000);
  }
}

#ifndef _WIN32

// A FIFO that a writer holds open with a matching line in it: a reader
// would take the line and then wait for ever, in the scan or in the grep
// format's second read. /dev/zero would read for ever.
TEST(GrepSpecialFiles, ArePassedOverInAFolderAndLoggedWhenNamed) {
  TempFolder folder;
  const std::string file = folder.WriteFile("a.txt", "hit\n");
  const std::string fifo = folder.Child("fifo.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "hit\n", 4), 4);
  const std::string zero = folder.Child("zero.txt");
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);

  const ProgramResult walked =
      RunBuiltProgram("kestrine-grep", {"--encoding=sjis", "hit", folder.path()});
  EXPECT_EQ(walked.exitCode, 0) << walked.err;
  EXPECT_EQ(walked.out, file + ":1:hit\n");
  EXPECT_EQ(walked.err, "");

  const ProgramResult named =
      RunBuiltProgram("kestrine-grep", {"--encoding=sjis", "hit", fifo, zero});
  close(writer);
  EXPECT_EQ(named.exitCode, 2);
  EXPECT_EQ(named.out, "");
  EXPECT_NE(named.err.find(fifo + "\n"), std::string::npos) << named.err;
  EXPECT_NE(named.err.find(zero + "\n"), std::string::npos) << named.err;
}

TEST(GrepLinkLoops, EachHitOnceAndEachLoopLogged) {
  TempFolder folder;
  const std::string file = folder.WriteFile("a.txt", "hit\n");
  const std::string self = folder.Child("self"), self2 = folder.Child("self2");
  ASSERT_EQ(symlink(".", self.c_str()), 0);
  ASSERT_EQ(symlink(".", self2.c_str()), 0);
  const ProgramResult result =
      RunBuiltProgram("kestrine-grep", {"--encoding=sjis", "--format=hits", "hit", folder.path()});
  EXPECT_EQ(result.exitCode, 2) << "the loops are logged";
  EXPECT_EQ(result.out, "a.txt\t1\t" + file + "\t0\n");
  EXPECT_NE(result.err.find(self + "\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(self2 + "\n"), std::string::npos) << result.err;
}

#endif

}  // namespace
