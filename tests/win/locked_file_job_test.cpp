// A file that another program holds open with no sharing, through the whole
// search: it is listed in the AccessLog and the search goes on.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "access_log_entries.h"
#include "scan/access_log.h"
#include "fixture.h"
#include "recording_observer.h"
#include "run_program.h"
#include "scan/search_run.h"

namespace {

TEST(LockedFile, IsLoggedAndTheSearchGoesOn) {
  SearchRun run;
  TempFolder folder;
  const std::string held = folder.WriteFile("held.txt", "hit\n");
  const std::string free = folder.WriteFile("free.txt", "hit\n");
  const HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  RecordingObserver observer;
  RunSearchJob(RequestFor({folder.path()}, {"hit"}), observer, run);
  ASSERT_EQ(observer.hits.size(), 1u);
  EXPECT_EQ(observer.hits[0].fullPath, free);
  EXPECT_EQ(AccessLogEntries(run.log), std::vector<std::string>{held});

  // kestrine-grep.exe, another process, meets the same lock.
  const ProgramResult grep =
      RunBuiltProgram("kestrine-grep", {"--encoding=sjis", "--format=hits", "hit", folder.path()});
  CloseHandle(holder);
  EXPECT_EQ(grep.exitCode, 2);
  EXPECT_EQ(grep.out, "free.txt\t1\t" + free + "\t0\n");
  EXPECT_NE(grep.err.find(held), std::string::npos) << grep.err;
}

}  // namespace
