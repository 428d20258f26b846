// The scan pool against one thread: the same statuses, hits and AccessLog,
// in the same order, also when a stop comes. Run under ThreadSanitizer by
// the tsan tier.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "access_log.h"
#include "hit_sink.h"
#include "scan_pool.h"
#include "search_state.h"

namespace {

// What the fake scan of one file reports.
struct FakeFile {
  int index = 0;
  int hits = 0;
  bool logged = false;         // the file goes to the AccessLog after its hits
  int delayMicroseconds = 0;   // before the first report
  int stopAfterHit = -1;       // the hit after which the stop comes, -1 for none
  bool stopsAtOnce = false;    // asks for a stop before it reports anything
};

using FakeFiles = std::map<std::string, FakeFile>;

struct FakeTree {
  FakeFiles files;
  // The file that asks for a stop does so only when the files before it
  // are done, so that the stop cuts short that file and no other.
  int stoppingFile = -1;
  mutable std::atomic<int> doneBeforeStop{0};
};

void WaitForFilesBefore(const FakeTree& tree, const FakeFile& file) {
  while (tree.doneBeforeStop.load() < file.index)
    std::this_thread::yield();
}

void ScanFakeFile(const FakeTree& tree, const FakeFile& file, const char* path) {
  if (file.delayMicroseconds != 0)
    std::this_thread::sleep_for(std::chrono::microseconds(file.delayMicroseconds));
  if (file.stopsAtOnce) {
    StopRequested.store(1, std::memory_order_relaxed);
    return;
  }
  ActiveHitSink->ShowSearchStatus(path);
  for (int i = 0; i < file.hits; ++i) {
    ActiveHitSink->AddHit(Hit{path, i + 1, path, 10 * i});
    FoundAny.store(1, std::memory_order_relaxed);
    if (i == file.stopAfterHit) {
      WaitForFilesBefore(tree, file);
      StopRequested.store(1, std::memory_order_relaxed);
    }
    if (IsStopRequested())
      return;
  }
  if (file.logged)
    AppendAccessLog(path);
}

// Reports as a scanner does: the status first, each hit, and a stop
// seen after a hit ends the scan.
void ScanFake(const void* context, const char* path) {
  const auto& tree = *static_cast<const FakeTree*>(context);
  const FakeFile& file = tree.files.at(path);
  ScanFakeFile(tree, file, path);
  if (file.index < tree.stoppingFile)
    tree.doneBeforeStop.fetch_add(1);
}

// Every report in the order the sink got it.
class EventSink : public HitSink {
 public:
  EventSink() : previous_(ActiveHitSink) { ActiveHitSink = this; }
  ~EventSink() { ActiveHitSink = previous_; }
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  void AddHit(const Hit& hit) override {
    events.push_back("hit " + std::string(hit.fullPath) + ":" + std::to_string(hit.lineNumber) +
                     "@" + std::to_string(hit.previewOffset));
  }
  void ShowSearchStatus(const char* path) override { events.push_back("status " + std::string(path)); }

  std::vector<std::string> events;

 private:
  HitSink* previous_;
};

// The walk of a tree: its files in order, with an AccessLog entry of the
// walk itself after every seventh.
template <typename SearchFile>
void WalkFakeTree(const FakeTree& tree, SearchFile searchFile) {
  int count = 0;
  for (const auto& entry : tree.files) {
    if (IsStopRequested())
      return;
    searchFile(entry.first.c_str());
    if (IsStopRequested())
      return;
    if (++count % 7 == 0)
      AppendAccessLog(("folder " + std::to_string(count)).c_str());
  }
}

struct Outcome {
  std::vector<std::string> events;
  std::string accessLog;
  int foundAny;
};

Outcome SearchOnOneThread(FakeTree& tree) {
  EventSink sink;
  StopRequested = 0;
  FoundAny = 0;
  tree.doneBeforeStop = 0;
  ResetAccessLog();
  WalkFakeTree(tree, [&tree](const char* path) { ScanFake(&tree, path); });
  StopRequested = 0;
  return {sink.events, AccessLogText, FoundAny.load()};
}

Outcome SearchInPool(FakeTree& tree, int threads) {
  EventSink sink;
  StopRequested = 0;
  FoundAny = 0;
  tree.doneBeforeStop = 0;
  ResetAccessLog();
  ScanPool* pool = StartScanPool(threads, ScanFake, &tree);
  EXPECT_NE(pool, nullptr);
  WalkFakeTree(tree, [pool](const char* path) { ScanInPool(pool, path); });
  FinishScanPool(pool);
  StopRequested = 0;
  return {sink.events, AccessLogText, FoundAny.load()};
}

void ExpectSameOutcome(const Outcome& pool, const Outcome& one) {
  EXPECT_EQ(pool.events, one.events);
  EXPECT_EQ(pool.accessLog, one.accessLog);
  EXPECT_EQ(pool.foundAny, one.foundAny);
}

std::string NameOf(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "tree/f%04d.txt", i);
  return name;
}

// Files that finish out of order: slow ones early, fast ones later, hits
// of every count, some logged, one with far more hits than a turn keeps.
void MakeMixedTree(int files, FakeTree* tree) {
  for (int i = 0; i < files; ++i) {
    FakeFile file;
    file.index = i;
    file.hits = (i * 37) % 11 == 0 ? 0 : (i * 13) % 9;
    file.logged = i % 5 == 3;
    file.delayMicroseconds = (i * 7919) % 3 == 0 ? 300 + (i % 4) * 400 : 0;
    tree->files[NameOf(i)] = file;
  }
  tree->files[NameOf(files / 3)].hits = 20000;
  tree->files[NameOf(files / 3 + 1)].hits = 9000;
}

TEST(ScanPool, GivesWhatOneThreadGivesInWalkOrder) {
  FakeTree tree;
  MakeMixedTree(300, &tree);
  const Outcome one = SearchOnOneThread(tree);
  ASSERT_GT(one.events.size(), 29000u);
  for (const int threads : {2, 5, 16}) {
    SCOPED_TRACE(threads);
    ExpectSameOutcome(SearchInPool(tree, threads), one);
  }
}

TEST(ScanPool, AStopKeepsWhatOneThreadKeeps) {
  struct Case {
    const char* what;
    int file;  // the file that stops
    int afterHit;
  } cases[] = {
      {"in a file with few hits", 40, 2},
      {"in a file of many turns", 100, 15000},
      {"in the first file", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTree tree;
    MakeMixedTree(300, &tree);
    tree.files[NameOf(c.file)].hits = c.afterHit + 100;
    tree.files[NameOf(c.file)].stopAfterHit = c.afterHit;
    tree.stoppingFile = c.file;
    const Outcome one = SearchOnOneThread(tree);
    ExpectSameOutcome(SearchInPool(tree, 8), one);
  }
}

TEST(ScanPool, HitsThatAStopDroppedDoNotCountAsFound) {
  // The first file is slow and stops the search; the others, scanned on the
  // other threads meanwhile, find something that must not be shown.
  FakeTree tree;
  for (int i = 0; i < 40; ++i)
    tree.files[NameOf(i)] = FakeFile{i, 3, false, 0, -1, false};
  tree.files[NameOf(0)] = FakeFile{0, 0, false, 50000, -1, true};

  const Outcome pool = SearchInPool(tree, 4);
  EXPECT_TRUE(pool.events.empty());
  EXPECT_EQ(pool.foundAny, 0);
  ExpectSameOutcome(pool, SearchOnOneThread(tree));
}

TEST(ScanPool, WalkEntriesWithNoFilePendingGoStraightToTheLog) {
  FakeTree tree;
  EventSink sink;
  ResetAccessLog();
  ScanPool* pool = StartScanPool(3, ScanFake, &tree);
  ASSERT_NE(pool, nullptr);
  AppendAccessLog("gone");
  EXPECT_STREQ(AccessLogText, "gone\r\n");
  FinishScanPool(pool);
  AppendAccessLog("after");
  EXPECT_STREQ(AccessLogText, "gone\r\nafter\r\n");
}

}  // namespace
