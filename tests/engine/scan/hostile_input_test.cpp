// Hostile input and faults through the whole search: paths from 260 to 1000
// bytes, files that vanish, and a stop in the middle of a huge file. The
// sanitizer tier runs these too, so a write past a buffer shows there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "scan/access_log.h"
#include "access_log_entries.h"
#include "platform/files.h"
#include "fixture.h"
#include "input/location.h"
#include "recording_observer.h"
#include "scan/search_run.h"

namespace {

const std::string S(1, kPathSeparator);

// The entries of the AccessLog in order.

class HostileInputTest : public ::testing::Test {
 protected:
  std::vector<std::string> LoggedPaths() const { return AccessLogEntries(run_.log); }

  SearchRun run_;
  TempFolder folder;
};

// A place of the given length below the temporary folder that does not exist.
std::string LongPlace(const TempFolder& folder, size_t length) {
  std::string place = folder.path() + S;
  place += std::string(length - place.size(), 'n');
  return place;
}

TEST(LongLocations, AreRefusedByTheSplitAndTheNormalisation) {
  for (size_t length : {260u, 261u, 512u, 1000u}) {
    const std::string location(length, 'a');
    char root[kPathBufferSize];
    char rest[kPathBufferSize];
    char result[kPathBufferSize];
    SetLastErrorValue(0);
    EXPECT_EQ(SplitPathRoot(location.c_str(), root, rest), kSplitBadLength) << length;
    EXPECT_EQ(GetLastErrorValue(), kErrorInvalidParameter) << length;
    EXPECT_EQ(NormalizeLocation(location.c_str(), result), kNormalizeBadLength) << length;
  }
}

// Each long place goes to the AccessLog exactly as typed, and the places
// around it are still searched.
TEST_F(HostileInputTest, LongLocationsAreLoggedAsTypedAndTheSearchGoesOn) {
  const std::string file = folder.WriteFile("a.txt", "hit\n");
  std::vector<std::string> places;
  for (size_t length : {259u, 260u, 261u, 1000u})
    places.push_back(LongPlace(folder, length));
  std::vector<std::string> given = places;
  given.push_back(file);
  RecordingObserver observer;
  RunSearchJob(RequestFor(given, {"hit"}), observer, run_);
  ASSERT_EQ(observer.hits.size(), 1u);
  EXPECT_EQ(observer.hits[0].fullPath, file);
  EXPECT_EQ(LoggedPaths(), places);
  EXPECT_EQ(observer.events.back(), "end:searched found logged");
}

bool FitsPathBuffer(const std::string& path) {
  return path.size() < static_cast<size_t>(kPathBufferSize);
}

// A tree far deeper than a path buffer, one folder and one file per level:
// every file whose path fits is searched; the first path on the way down
// that does not fit (a child, or a folder too long for its listing pattern)
// is logged in full, and nothing below it is visited.
TEST_F(HostileInputTest, DeepTreeIsWalkedAsFarAsPathsFit) {
  if (kHasDriveAndNetworkRoots)
    GTEST_SKIP() << "such trees need wide paths here: see walk_win_test";
  const std::string name(60, 'd');
  std::string relative;
  std::vector<std::string> searchable;
  std::vector<std::string> logged;
  bool reachable = true;
  for (int level = 0; level < 16; ++level) {  // about 1000 bytes deep
    relative += (level == 0 ? "" : S) + name;
    const std::string folderPath = folder.MakeFolder(relative);
    const std::string file = folder.WriteFile(relative + S + "f.c", "hit\n");
    if (!reachable)
      continue;
    if (!FitsPathBuffer(folderPath) || !FitsPathBuffer(folderPath + S + "*")) {
      logged.push_back(folderPath);
      reachable = false;
    } else if (FitsPathBuffer(file)) {
      searchable.push_back(file);
    } else {
      logged.push_back(file);
    }
  }
  ASSERT_GT(folder.Child(relative).size(), 1000u);
  ASSERT_FALSE(logged.empty());

  RecordingObserver observer;
  RunSearchJob(RequestFor({folder.path()}, {"hit"}), observer, run_);
  std::vector<std::string> searched;
  for (const RecordedHit& hit : observer.hits)
    searched.push_back(hit.fullPath);
  std::sort(searched.begin(), searched.end());
  std::vector<std::string> loggedNow = LoggedPaths();
  std::sort(loggedNow.begin(), loggedNow.end());
  std::sort(logged.begin(), logged.end());
  std::sort(searchable.begin(), searchable.end());
  EXPECT_EQ(searched, searchable);
  EXPECT_EQ(loggedNow, logged);
}

// An observer that deletes one file when the scanner announces it: the
// file was listed and examined, and is gone when the scanner opens it. The
// scan runs on the job's thread, where the announcement comes before the
// open.
class VanishingObserver : public RecordingObserver {
 public:
  std::string victim;
  void ShowSearchStatus(const char* path) override {
    if (victim == path)
      std::remove(path);
  }
};

TEST_F(HostileInputTest, FileThatVanishesBeforeItIsOpenedIsLogged) {
  const std::string gone = folder.WriteFile("gone.txt", "hit\n");
  const std::string kept = folder.WriteFile("kept.txt", "hit\n");
  VanishingObserver observer;
  observer.victim = gone;
  SearchRequest request = RequestFor({folder.path()}, {"hit"});
  request.threads = 1;
  RunSearchJob(request, observer, run_);
  ASSERT_EQ(observer.hits.size(), 1u);
  EXPECT_EQ(observer.hits[0].fullPath, kept);
  EXPECT_EQ(LoggedPaths(), std::vector<std::string>{gone});
}

// Every line of a 32 MB file is a hit; a stop asked at the first one ends
// the scan within a few lines, and the job closes normally.
TEST_F(HostileInputTest, StopDuringAHugeFileEndsItsScanSoon) {
  std::string lines;
  for (int i = 0; i < (1 << 23); ++i)
    lines += "hit\n";
  folder.WriteFile("huge.txt", lines);
  lines.clear();
  RecordingObserver observer;
  observer.onHit = [this](const RecordedHit&) { run_.StopRequested = 1; };
  RunSearchJob(RequestFor({folder.path()}, {"hit"}), observer, run_);
  ASSERT_GE(observer.hits.size(), 1u);
  EXPECT_LE(observer.hits.size(), 16u) << "the stop took effect late";
  EXPECT_EQ(observer.events.back(), "end:searched found");
}

}  // namespace
