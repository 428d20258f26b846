// The scan pool against one thread: the same statuses, hits and AccessLog,
// in the same order, also when a stop comes. Run under ThreadSanitizer by
// the tsan tier.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "access_log_entries.h"
#include "scan/hit_sink.h"
#include "run/scan_pool.h"
#include "scan/search_run.h"

namespace {

constexpr size_t kNoStop = 0;

// What the fake scan of one file reports.
struct FakeFile {
  int hits = 0;
  bool logged = false;          // the file goes to the AccessLog after its hits
  int delayMicroseconds = 0;    // before the first report
  bool stopsAtOnce = false;     // asks for a stop before it reports anything
  bool waitsForOthers = false;  // halfway, waits for the scans of the files after it
};

struct FakeTree {
  std::map<std::string, FakeFile> files;
  // A file that waits for others waits until this many scans have ended, or
  // until a stop.
  int othersToWaitFor = 0;
  mutable std::atomic<int> scansEnded{0};
  mutable std::atomic<bool> othersCameBeforeItEnded{false};
};

// Waits until the others have been scanned, or for ten seconds: the pool
// may have no room to scan so many files past this one.
void WaitForOthers(const FakeTree& tree, const SearchRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (tree.scansEnded.load() < tree.othersToWaitFor && !run.IsStopRequested() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (tree.scansEnded.load() >= tree.othersToWaitFor)
    tree.othersCameBeforeItEnded.store(true);
}

// Reports as a scanner does: the status first, each hit, and a stop
// seen after a hit ends the scan. Only scans on a pool wait for others.
void ScanFakeFile(const FakeTree& tree, const char* path, bool onPool, const ScanReports& reports) {
  SearchRun& run = *reports.run;
  const FakeFile& file = tree.files.at(path);
  if (file.delayMicroseconds != 0)
    std::this_thread::sleep_for(std::chrono::microseconds(file.delayMicroseconds));
  if (file.stopsAtOnce) {
    run.StopRequested.store(1, std::memory_order_relaxed);
    return;
  }
  reports.sink->ShowSearchStatus(path);
  for (int i = 0; i < file.hits; ++i) {
    if (file.waitsForOthers && onPool && i == file.hits / 2)
      WaitForOthers(tree, run);
    reports.sink->AddHit(Hit{path, i + 1, path, 10 * i});
    run.FoundAny.store(1, std::memory_order_relaxed);
    if (run.IsStopRequested())
      return;
  }
  if (file.logged)
    reports.log->Append(path);
}

void ScanFake(const void* context, const char* path, const ScanReports& reports) {
  const auto& tree = *static_cast<const FakeTree*>(context);
  ScanFakeFile(tree, path, true, reports);
  tree.scansEnded.fetch_add(1);
}

std::string HitEvent(const Hit& hit) {
  return "hit " + std::string(hit.fullPath) + ":" + std::to_string(hit.lineNumber) + "@" +
         std::to_string(hit.previewOffset);
}

// Every report in the order the sink got it; it asks its run for a stop, as
// a user might, when it gets event number stopAt.
class EventSink : public HitSink {
 public:
  explicit EventSink(size_t stopAt) : stopAt_(stopAt) {}
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  void AddHit(const Hit& hit) override { Add(HitEvent(hit)); }
  void ShowSearchStatus(const char* path) override { Add("status " + std::string(path)); }

  std::vector<std::string> events;
  SearchRun* run = nullptr;

 protected:
  void Add(const std::string& event) {
    events.push_back(event);
    if (events.size() == stopAt_)
      run->StopRequested.store(1, std::memory_order_relaxed);
  }

  size_t stopAt_;
};

// Prints each hit on a scanner thread as the line of its event.
class EventPrinter : public HitTextPrinter {
 public:
  explicit EventPrinter(PrintedText* text) : text_(text) {}
  bool Print(const Hit& hit, const HitLine*) override {
    const std::string line = HitEvent(hit) + "\n";
    text_->Append(line.data(), line.size());
    return true;
  }
  void PassBlock(const ScannedBlock&, int64_t) override {}

 private:
  PrintedText* text_;
};

// The events of an EventSink, the hits printed on the scanner threads.
class PrintingSink : public EventSink {
 public:
  PrintingSink() : EventSink(kNoStop) {}
  HitTextPrinter* NewThreadPrinter(PrintedText* text) override { return new EventPrinter(text); }
  void AddPrintedHits(const char*, const std::string& text, int64_t) override {
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      Add(text.substr(at, end - at));
      at = end + 1;
    }
  }
};

// The walk of a tree in run: its files in order, with an AccessLog entry of
// the walk itself after every seventh.
void WalkFakeTree(const FakeTree& tree, const SearchRun& run,
                  const std::function<void(const char*)>& searchFile,
                  const std::function<void(const char*)>& log) {
  int count = 0;
  for (const auto& entry : tree.files) {
    if (run.IsStopRequested())
      return;
    searchFile(entry.first.c_str());
    if (run.IsStopRequested())
      return;
    if (++count % 7 == 0)
      log(("folder " + std::to_string(count)).c_str());
  }
}

struct Outcome {
  std::vector<std::string> events;
  std::string accessLog;
  int foundAny;
};

Outcome SearchOnOneThread(const FakeTree& tree, size_t stopAt = kNoStop) {
  EventSink sink(stopAt);
  SearchRun run(&sink);
  sink.run = &run;
  WalkFakeTree(
      tree, run, [&](const char* path) { ScanFakeFile(tree, path, false, run); },
      [&run](const char* text) { run.log.Append(text); });
  return {sink.events, LogText(run.log), run.FoundAny.load()};
}

Outcome SearchInPool(const FakeTree& tree, int threads, EventSink& sink) {
  SearchRun run(&sink);
  sink.run = &run;
  ScanPool* pool = StartScanPool(threads, ScanFake, &tree, run);
  EXPECT_NE(pool, nullptr);
  WalkFakeTree(
      tree, run, [pool](const char* path) { ScanInPool(pool, path); },
      [pool](const char* text) { LogInPool(pool, text); });
  FinishScanPool(pool);
  return {sink.events, LogText(run.log), run.FoundAny.load()};
}

Outcome SearchInPool(const FakeTree& tree, int threads, size_t stopAt = kNoStop) {
  EventSink sink(stopAt);
  return SearchInPool(tree, threads, sink);
}

void ExpectSameOutcome(const Outcome& pool, const Outcome& one) {
  size_t same = 0;
  while (same < pool.events.size() && same < one.events.size() &&
         pool.events[same] == one.events[same])
    ++same;
  EXPECT_EQ(same, one.events.size())
      << "events differ from event " << same << ": "
      << (same < pool.events.size() ? pool.events[same] : "none") << " instead of "
      << (same < one.events.size() ? one.events[same] : "none");
  EXPECT_EQ(pool.events.size(), one.events.size())
      << "the first more: " << (same < pool.events.size() ? pool.events[same] : "none");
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

TEST(ScanPool, PrintedHitsComeInWalkOrderThroughReusedRecords) {
  // Every fourth file prints from 8 KB to 60 KB, two print far more than a
  // turn keeps, and small ones lie between them.
  FakeTree tree;
  MakeMixedTree(400, &tree);
  for (int i = 0; i < 400; i += 4)
    tree.files[NameOf(i)].hits = 300 + (i * 53) % 1900;
  const Outcome one = SearchOnOneThread(tree);
  for (const int threads : {3, 16}) {
    SCOPED_TRACE(threads);
    PrintingSink sink;
    ExpectSameOutcome(SearchInPool(tree, threads, sink), one);
  }
}

struct StopCase {
  const char* what;
  std::string event;
};

// The sink asks for a stop at each case's event: it is the last one given,
// as it is the last one the scanner of one thread reports.
void ExpectStopsWhereOneThreadStops(const FakeTree& tree, int threads,
                                    const std::vector<StopCase>& cases) {
  const Outcome whole = SearchOnOneThread(tree);
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    size_t stopAt = 0;
    while (stopAt < whole.events.size() && whole.events[stopAt] != c.event)
      ++stopAt;
    ASSERT_LT(stopAt, whole.events.size());
    const Outcome one = SearchOnOneThread(tree, stopAt + 1);
    ASSERT_EQ(one.events.size(), stopAt + 1);
    ExpectSameOutcome(SearchInPool(tree, threads, stopAt + 1), one);
  }
}

TEST(ScanPool, NothingIsGivenAfterAStop) {
  FakeTree tree;
  MakeMixedTree(300, &tree);
  ExpectStopsWhereOneThreadStops(
      tree, 8,
      {{"a hit of the first file with hits", "hit " + NameOf(1) + ":2@10"},
       {"a status", "status " + NameOf(45)},
       {"a hit deep in a file of many turns", "hit " + NameOf(100) + ":15000@149990"}});
}

TEST(ScanPool, HitsThatAStopDroppedDoNotCountAsFound) {
  // The first file is slow and stops the search; the others, scanned on the
  // other threads meanwhile, find something that must not be shown.
  FakeTree tree;
  for (int i = 0; i < 40; ++i)
    tree.files[NameOf(i)] = FakeFile{3, false, 0, false};
  tree.files[NameOf(0)] = FakeFile{0, false, 50000, true};

  const Outcome pool = SearchInPool(tree, 4);
  EXPECT_TRUE(pool.events.empty());
  EXPECT_EQ(pool.foundAny, 0);
  ExpectSameOutcome(pool, SearchOnOneThread(tree));
}

// A large file with many hits first, slow to scan, and many small files with
// hits behind it: the other threads scan far ahead while it is scanned (it
// waits halfway until othersToWaitFor of them are done), what they keep
// outgrows the pool's budget, and the head goes on all the same.
void MakeTreeWithSlowHead(int files, int othersToWaitFor, FakeTree* tree) {
  for (int i = 1; i <= files; ++i)
    tree->files[NameOf(i)] = FakeFile{400 + i % 50, i % 9 == 4, 0, false, false};
  tree->files[NameOf(0)] = FakeFile{30000, true, 0, false, true};
  tree->othersToWaitFor = othersToWaitFor;
}

TEST(ScanPool, OtherThreadsScanFarAheadOfASlowHeadInWalkOrder) {
  for (const int threads : {2, 5}) {
    SCOPED_TRACE(threads);
    FakeTree tree;
    // Each file keeps about 7 KB, far more than the pool's budget in all.
    MakeTreeWithSlowHead(300 * threads, 80 * threads, &tree);
    const Outcome one = SearchOnOneThread(tree);
    ASSERT_GT(one.events.size(), 120000u * threads);
    ExpectSameOutcome(SearchInPool(tree, threads), one);
    EXPECT_TRUE(tree.othersCameBeforeItEnded.load()) << "the files behind a slow head wait for it";
  }
}

// A stop while the walk is far ahead of the head: in the head's hits, and in
// those of a file that the other threads scanned long before.
TEST(ScanPool, AStopWhileTheWalkIsFarAheadEndsWhereOneThreadEnds) {
  FakeTree tree;
  MakeTreeWithSlowHead(1200, 400, &tree);
  ExpectStopsWhereOneThreadStops(
      tree, 4,
      {{"a hit of the head after the others ran ahead", "hit " + NameOf(0) + ":20000@199990"},
       {"a hit of a file far behind it", "hit " + NameOf(700) + ":300@2990"}});
}

TEST(ScanPool, WalkEntriesWithNoFilePendingGoStraightToTheLog) {
  FakeTree tree;
  EventSink sink(kNoStop);
  SearchRun run(&sink);
  ScanPool* pool = StartScanPool(3, ScanFake, &tree, run);
  ASSERT_NE(pool, nullptr);
  LogInPool(pool, "gone");
  EXPECT_EQ(LogText(run.log), "gone\r\n");
  FinishScanPool(pool);
  run.log.Append("after");
  EXPECT_EQ(LogText(run.log), "gone\r\nafter\r\n");
}

}  // namespace
