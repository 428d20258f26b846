/*
 * Runs whole search jobs over real files in a temporary folder and checks what the caller gets
 * back. Each test builds a request, hands it to RunSearchJob with an observer and the fixture's
 * run, then compares the observer's event list and hits with literal values. The last event sums
 * up the job: whether it searched, whether it found a hit and whether it logged a path. The log is
 * read from the run afterwards, so the run has to outlive the job.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access_log_entries.h"
#include "fixture.h"
#include "platform/files.h"
#include "recording_observer.h"
#include "scan/access_log.h"
#include "scan/search_run.h"

namespace {

using Events = std::vector<std::string>;

class SearchJobTest : public ::testing::Test {
 protected:
  // One run serves each job of a test, so its flags and log carry over from job to job until a
  // search resets them. A new fixture, and with it a new run, is made for each test.
  SearchRun run_;
  TempFolder folder;
};

TEST_F(SearchJobTest, SearchesThePlacesInOrderAndLogsThoseThatCannotBeNormalisedAsGiven) {
  const std::string file = folder.WriteFile("a.txt", "one\nfind me\n");
  const std::string missing = folder.Child("no such folder");
  const std::string alsoMissing = folder.Child("gone");
  RecordingObserver observer;
  SearchRequest request = RequestFor({missing, folder.path(), alsoMissing}, {"find me"});
  // The file is a.txt, so a hit also shows that a type is compared without regard to letter case
  // and that a match with the second type is enough.
  request.types = {"*.DOC", "*.TXT"};
  RunSearchJob(request, observer, run_);
  EXPECT_EQ(observer.hits, (std::vector<RecordedHit>{{"a.txt", 2, file, 0}}));
  EXPECT_EQ(observer.events, (Events{"start", "hit", "end:searched found logged"}));
  EXPECT_EQ(AccessLogEntries(run_.log), (std::vector<std::string>{missing, alsoMissing}));
}

// A place is one path, whatever bytes it holds: no quote in it groups or
// ends anything. Windows allows no quote in a name, so there the place is
// logged, whole.
TEST_F(SearchJobTest, APlaceHoldingQuotesIsOnePath) {
  // The double quotes are paired and the single one is not, so code that split or unquoted the
  // place would end up with another path.
  const std::string name = "say \"hi\" 'x";
  const std::string place = folder.Child(name);
  RecordingObserver observer;
  if (kHasDriveAndNetworkRoots) {
    RunSearchJob(RequestFor({place}, {"hit"}), observer, run_);
    EXPECT_EQ(observer.events, (Events{"start", "end:searched logged"}));
    EXPECT_EQ(AccessLogEntries(run_.log), std::vector<std::string>{place});
    return;
  }
  folder.MakeFolder(name);
  const std::string file = folder.WriteFile(name + kPathSeparator + "a\".txt", "hit\n");
  RunSearchJob(RequestFor({place}, {"hit"}), observer, run_);
  EXPECT_EQ(observer.hits, (std::vector<RecordedHit>{{"a\".txt", 1, file, 0}}));
  EXPECT_EQ(observer.events, (Events{"start", "hit", "end:searched found"}));
}

TEST_F(SearchJobTest, ANewSearchStartsWithAnEmptyLogAndNoFinding) {
  // The log and FoundAny are both dirty before the job. The bare "end:searched" shows that both
  // were reset, as either one left over would add its word.
  run_.log.Append("left over");
  run_.FoundAny = 1;
  folder.WriteFile("a.txt", "x\n");
  RecordingObserver observer;
  RunSearchJob(RequestFor({folder.path()}, {"absent"}), observer, run_);
  EXPECT_EQ(observer.events, (Events{"start", "end:searched"}));
  EXPECT_TRUE(run_.log.IsEmpty());
}

TEST_F(SearchJobTest, StopKeepsTheHitsSoFarAndStillLogsTheLaterPlaces) {
  folder.WriteFile("a.txt", "hit\nhit\n");
  folder.WriteFile("b.txt", "hit\n");
  const std::string missing = folder.Child("missing");
  RecordingObserver observer;
  // Three lines match in the two files, yet one hit is expected: the flag is set inside the first
  // hit's callback, whichever file is walked first.
  observer.onHit = [this](const RecordedHit&) { run_.StopRequested = 1; };
  RunSearchJob(RequestFor({folder.path(), missing}, {"hit"}), observer, run_);
  EXPECT_EQ(observer.events, (Events{"start", "hit", "end:searched found logged"}));
  EXPECT_EQ(AccessLogEntries(run_.log), std::vector<std::string>{missing});
}

// The scanners' tables hold 32 strings: a request past them, or with no
// string at all, is not searched, and nothing is reset or walked.
TEST_F(SearchJobTest, OnlyOneToThirtyTwoStringsAreSearched) {
  std::vector<std::string> strings;
  std::string line;
  for (int i = 0; i < 33; ++i) {
    // The semicolon closes each string, so "w1;" is not found inside "w10;".
    strings.push_back("w" + std::to_string(i) + ";");
    line += strings.back();
  }
  folder.WriteFile("all.txt", "w0;\n" + line + "\n");
  run_.log.Append("left over");
  struct Case {
    size_t count;
    Events events;
  };
  // The 32 case must stay last. The refused jobs before it check that "left over" is still in the
  // log, and a job that does search empties the log.
  const Case cases[] = {{0, {"end:not searched"}},
                        {33, {"end:not searched"}},
                        {32, {"start", "hit", "end:searched found"}}};
  for (const Case& c : cases) {
    RecordingObserver observer;
    const std::vector<std::string> some(strings.begin(), strings.begin() + c.count);
    RunSearchJob(RequestFor({folder.path()}, some), observer, run_);
    EXPECT_EQ(observer.events, c.events) << c.count;
    if (c.count == 32)
      EXPECT_EQ(observer.hits.at(0).lineNumber, 2);
    else
      EXPECT_EQ(AccessLogEntries(run_.log), std::vector<std::string>{"left over"}) << c.count;
  }
}

TEST_F(SearchJobTest, OptionsEncodingsAndThreadsReachTheScan) {
  folder.WriteFile("a.txt", "ABC\nabc\n");
  folder.WriteFile("u.txt", "\xE6\xA4\x9C\n");  // 検 in UTF-8
  struct Case {
    SearchOptions options;
    bool detectsEncodings;
    int threads;
    std::string string;
    std::vector<int64_t> lines;
  };
  const Case cases[] = {
      {MODE_SUBFOLDERS, true, 1, "abc", {1, 2}},   {MODE_SUBFOLDERS, true, 4, "abc", {1, 2}},
      {MODE_MATCH_CASE, true, 0, "abc", {2}},      {MODE_BINARY, true, 1, "abc", {2}},
      {MODE_SUBFOLDERS, true, 1, "\x8C\x9F", {1}},  // 検 in Shift-JIS
      {MODE_SUBFOLDERS, false, 1, "\x8C\x9F", {}},
  };
  for (const Case& c : cases) {
    RecordingObserver observer;
    SearchRequest request = RequestFor({folder.path()}, {c.string});
    request.options = c.options;
    request.detectsEncodings = c.detectsEncodings;
    request.threads = c.threads;
    RunSearchJob(request, observer, run_);
    // Only line numbers are kept, without file names. That is enough because each string can match
    // in just one of the two files.
    std::vector<int64_t> lines;
    for (const RecordedHit& hit : observer.hits)
      lines.push_back(hit.lineNumber);
    EXPECT_EQ(lines, c.lines) << c.options << " " << c.detectsEncodings << " " << c.threads;
  }
}

}  // namespace
