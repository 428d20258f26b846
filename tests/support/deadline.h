#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "scan/search_run.h"

// Runs job on a thread of its own and waits at most limit for it. A job
// still running then fails the test, the search of run (if any) is asked to
// stop, and release is
// called every tenth of a second until it ends (to open the FIFO it waits
// on, say): a hang comes back as a failure, not as a blocked run.
inline void RunWithDeadline(
    const std::function<void()>& job, std::chrono::seconds limit,
    const std::function<void()>& release = [] {}, SearchRun* run = nullptr) {
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  std::thread worker([&] {
    job();
    const std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    ended.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  if (!ended.wait_for(lock, limit, [&] { return finished; })) {
    ADD_FAILURE() << "still running after " << limit.count() << " s";
    if (run != nullptr)
      run->StopRequested.store(1);
    while (!ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return finished; })) {
      lock.unlock();
      release();
      lock.lock();
    }
  }
  lock.unlock();
  worker.join();
}
