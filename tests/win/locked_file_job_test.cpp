// Files that another program holds open through the whole search, in the
// search job and in kestrine-grep.exe, another process: one held by a logger
// that shares its reading is searched; one held with no sharing is listed in
// the AccessLog, and the search goes on.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access_log_entries.h"
#include "scan/access_log.h"
#include "fixture.h"
#include "recording_observer.h"
#include "run_program.h"
#include "scan/search_run.h"

namespace {

class LockedFile : public ::testing::Test {
 protected:
  // Holds path open until the test ends.
  void Hold(const std::string& path, DWORD access, DWORD sharing) {
    holder_ = CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder_, INVALID_HANDLE_VALUE) << path;
  }
  void TearDown() override {
    if (holder_ != INVALID_HANDLE_VALUE)
      CloseHandle(holder_);
  }

  std::vector<RecordedHit> SearchJob() {
    RecordingObserver observer;
    RunSearchJob(RequestFor({folder_.path()}, {"hit"}), observer, run_);
    return observer.hits;
  }
  ProgramResult Grep() {
    return RunBuiltProgram("kestrine-grep",
                           {"--encoding=sjis", "--format=hits", "hit", folder_.path()});
  }

  SearchRun run_;
  TempFolder folder_;
  HANDLE holder_ = INVALID_HANDLE_VALUE;
};

TEST_F(LockedFile, OneHeldWithNoSharingIsLoggedAndTheSearchGoesOn) {
  const std::string held = folder_.WriteFile("held.txt", "hit\n");
  const std::string free = folder_.WriteFile("free.txt", "hit\n");
  Hold(held, GENERIC_READ, 0);

  const std::vector<RecordedHit> hits = SearchJob();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].fullPath, free);
  EXPECT_EQ(AccessLogEntries(run_.log), std::vector<std::string>{held});

  const ProgramResult grep = Grep();
  EXPECT_EQ(grep.exitCode, 2);
  EXPECT_EQ(grep.out, "free.txt\t1\t" + free + "\t0\n");
  EXPECT_NE(grep.err.find(held), std::string::npos) << grep.err;
}

TEST_F(LockedFile, OneThatALoggerHoldsIsSearched) {
  const std::string log = folder_.WriteFile("app.log", "hit\n");
  Hold(log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);

  const std::vector<RecordedHit> hits = SearchJob();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].fullPath, log);
  EXPECT_TRUE(run_.log.IsEmpty());

  const ProgramResult grep = Grep();
  EXPECT_EQ(grep.exitCode, 0) << grep.err;
  EXPECT_EQ(grep.out, "app.log\t1\t" + log + "\t0\n");
  EXPECT_EQ(grep.err, "");
}

}  // namespace
