// kestrine-grep under the limits of its process: little address space, or
// fewer file descriptors than threads. Run natively, in a child process
// with the limit set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "run_program.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A run ends within this many seconds, else it is killed by SIGALRM.
constexpr unsigned kRunSeconds = 60;

// What the program says, in English in the C.UTF-8 locale of the runs,
// when memory ran out.
const std::string kNoMemoryLine = "kestrine-grep: Not enough memory.\n";

// Runs kestrine-grep with arguments, its resource limit set to limit; its
// output goes to files of folder. The exit code, or 128 + the signal.
ProgramResult GrepLimited(const TempFolder& folder, int resource, rlim_t limit,
                          const std::vector<std::string>& arguments) {
  const std::string outPath = folder.Child("out.txt");
  const std::string errPath = folder.Child("err.txt");
  const std::string program = BuiltProgramPath("kestrine-grep");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(126);
    // Only the standard streams stay open, whatever the test was given.
    for (int fd = 3; fd < 1024; ++fd)
      close(fd);
    const rlimit limits{limit, limit};
    if (setrlimit(resource, &limits) != 0)
      _exit(126);
    setenv("LC_ALL", "C.UTF-8", 1);
    alarm(kRunSeconds);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {code, ReadFileBytes(outPath), ReadFileBytes(errPath)};
}

ProgramResult GrepUnlimited(const TempFolder& folder, const std::vector<std::string>& arguments) {
  return GrepLimited(folder, RLIMIT_CORE, 0, arguments);
}

// Folders three deep of small files, most with hits, so that every thread
// holds a file open and records hits at once.
class GrepLimitsTest : public ::testing::Test {
 protected:
  GrepLimitsTest() : tree(files.path()) {
    for (int a = 0; a < 4; ++a) {
      const std::string outer = "a" + std::to_string(a);
      files.MakeFolder(outer);
      for (int b = 0; b < 4; ++b) {
        const std::string inner = outer + "/b" + std::to_string(b);
        files.MakeFolder(inner);
        for (int i = 0; i < 40; ++i) {
          std::string text;
          for (int line = 0; line < (a * 7 + b * 3 + i) % 23; ++line)
            text += line % 2 == 0 ? "a needle " + std::to_string(line) + "\n" : "hay\n";
          files.WriteFile(inner + "/f" + std::to_string(i) + ".txt", text);
        }
      }
    }
  }

  TempFolder files;  // the tree searched
  TempFolder runs;   // what the runs wrote
  std::string tree;
};

TEST_F(GrepLimitsTest, FewerDescriptorsThanThreadsPrintWhatOneThreadPrints) {
#if defined(__SANITIZE_ADDRESS__)
  // The undefined-behaviour checks of that build open a pipe to test
  // memory, and report a fault when no descriptor is left for it.
  GTEST_SKIP() << "the sanitizers' own checks need descriptors of their own";
#endif
  for (const char* format : {"--format=grep", "--count"}) {
    SCOPED_TRACE(format);
    const ProgramResult one = GrepUnlimited(runs, {"-j1", format, "needle", tree});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(one.err, "");
    // Three standard streams, a listing for each of three levels and one
    // file scanned are the fewest that one thread needs (7). With no more
    // than that, a scanner of the pool that holds its file while it waits
    // for room can leave none for the one at the head, which then logs its
    // file: the pool is held to two more.
    for (const rlim_t descriptors : {9, 12, 20}) {
      for (const char* threads : {"-j1", "-j16", "-j64"}) {
        SCOPED_TRACE(std::string(threads) + " with " + std::to_string(descriptors));
        const ProgramResult many =
            GrepLimited(runs, RLIMIT_NOFILE, descriptors, {threads, format, "needle", tree});
        EXPECT_EQ(many.exitCode, one.exitCode);
        EXPECT_EQ(many.err, one.err);
        EXPECT_TRUE(many.out == one.out) << many.out.size() << " bytes of " << one.out.size();
      }
    }
  }
}

// Too little memory ends the search as a stop does, at any number of
// threads: the lines printed are the first of the whole output, in order,
// and the program says why. The limits run from what barely starts the
// program to what lets it finish.
TEST_F(GrepLimitsTest, RunningOutOfMemoryStopsTheSearchInOrder) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve far more address space than any limit tested here";
#else
  const ProgramResult one = GrepUnlimited(runs, {"-j1", "needle", tree});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  int stopped = 0, finished = 0;
  for (rlim_t megabytes = 16; megabytes <= 640; megabytes += megabytes / 4) {
    for (const char* threads : {"-j1", "-j16", "-j64"}) {
      SCOPED_TRACE(std::string(threads) + " in " + std::to_string(megabytes) + " MB");
      const ProgramResult run =
          GrepLimited(runs, RLIMIT_AS, megabytes << 20, {threads, "needle", tree});
      if (run.exitCode == 127)
        continue;  // too little to start the program at all
      if (run.exitCode == 0) {
        ++finished;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out == one.out) << run.out.size() << " bytes of " << one.out.size();
        continue;
      }
      ++stopped;
      EXPECT_EQ(run.exitCode, 2) << run.err;
      EXPECT_EQ(run.err, kNoMemoryLine);
      EXPECT_EQ(one.out.compare(0, run.out.size(), run.out), 0) << run.out;
      EXPECT_TRUE(run.out.empty() || run.out.back() == '\n');
    }
  }
  EXPECT_GT(finished, 0);
#endif
}

}  // namespace
#endif
