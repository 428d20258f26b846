// The search job on a worker thread, stopped from another thread, as the
// form does it. Run under ThreadSanitizer by the tsan tier.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "scan/access_log.h"
#include "fixture.h"
#include "recording_observer.h"
#include "scan/search_run.h"

namespace {

std::atomic<int> HitsSeen{0};

TEST(SearchThread, StopFromAnotherThreadEndsTheJobOnItsWorker) {
  TempFolder folder;
  std::string lines;
  for (int i = 0; i < (1 << 18); ++i)
    lines += "hit\n";
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
    folder.WriteFile(name, lines);
  lines.clear();

  RecordingObserver observer;
  observer.onHit = [](const RecordedHit&) { HitsSeen.fetch_add(1); };
  HitsSeen = 0;
  SearchRun run;
  std::thread worker([&observer, &folder, &run] {
    RunSearchJob(RequestFor({folder.path()}, {"hit"}), observer, run);
  });
  std::thread stopper([&run] {
    while (HitsSeen.load() == 0)
      std::this_thread::yield();
    run.StopRequested.store(1, std::memory_order_relaxed);
  });
  stopper.join();
  worker.join();

  ASSERT_FALSE(observer.hits.empty());
  EXPECT_LT(observer.hits.size(), 4u * (1u << 21)) << "the stop was not seen";
  EXPECT_EQ(observer.events.back(), "end:searched found");
  EXPECT_TRUE(run.log.IsEmpty());
}

}  // namespace
