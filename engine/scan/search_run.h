#pragma once

#include <atomic>

#include "platform/files.h"
#include "scan/access_log.h"
#include "scan/hit_sink.h"

// One search's state: where its scans report, its flags, its AccessLog and
// the file it never reads. The front end that runs the search holds it and
// passes it in; the job, the walk, the pool and the scans share it.
class SearchRun {
 public:
  explicit SearchRun(HitSink* sink = nullptr) : sink(sink) {}
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;

  // Flags shared by the front end's threads and the search's; each has one
  // writer. Relaxed atomics: a polled plain int may be cached and never see
  // the stop.

  // Written by the front end (the window's UI thread, or the thread that
  // reports to the sink when it can take no more), and by NoteNoMemory;
  // read by the walk and the scanners.
  std::atomic<int> StopRequested{0};
  // Set by NoteNoMemory, reset by the search job.
  std::atomic<int> MemoryRanOut{0};
  // Set by the scanners at a hit (NoteFound), reset by the search job; a
  // scan pool sets it again by what its sink was given once its scanners
  // have ended.
  std::atomic<int> FoundAny{0};

  bool IsStopRequested() const { return StopRequested.load(std::memory_order_relaxed) != 0; }

  // Sets FoundAny. Only the first hit stores: a store on every hit would
  // take the flag's cache line, and StopRequested's, from the other scanner
  // threads each time.
  void NoteFound() {
    if (FoundAny.load(std::memory_order_relaxed) == 0)
      FoundAny.store(1, std::memory_order_relaxed);
  }

  // Memory ran out in the search's pool or on its own thread: the search
  // ends as it does at a stop, and says why.
  void NoteNoMemory() {
    MemoryRanOut.store(1, std::memory_order_relaxed);
    StopRequested.store(1, std::memory_order_relaxed);
  }
  bool RanOutOfMemory() const { return MemoryRanOut.load(std::memory_order_relaxed) != 0; }

  // One file that the search does not read, such as the file that
  // kestrine-grep writes its hits to: set before the search starts, nullptr
  // for none.
  void SetExcludedFile(const FileIdentity* identity);
  // The excluded file, or nullptr for none.
  const FileIdentity* ExcludedFile() const { return hasExcludedFile_ ? &excludedFile_ : nullptr; }

  // The sink of the search; the search job binds its front end.
  HitSink* sink;
  AccessLog log;

 private:
  bool hasExcludedFile_ = false;
  FileIdentity excludedFile_{};
};

// How a scanner thread of a pool waits when its open finds the process out
// of file descriptors: one thread never holds more than one file open, so
// the others' files are what took them.
struct DescriptorWait {
  // Tries open(context) again until it succeeds, fails otherwise than for
  // want of descriptors, or no other scanner holds a file open that it
  // will close, so that the open fails as it would on one thread; the
  // last try's result.
  virtual FileHandle Retry(FileHandle (*open)(void* context), void* context) = 0;

 protected:
  ~DescriptorWait() = default;
};

// Where one scan reports and what it polls: its status, hits and AccessLog
// entries go to sink and log; it reads the stop and notes a hit on run. A
// scan on the search's own thread reports to the run's sink and log; one on
// a scanner thread of the pool to the thread's recorder, which keeps them
// until the file takes its turn, and its opens wait as descriptors say.
struct ScanReports {
  // The run's own sink and log: a run passed to a scan reports to itself.
  ScanReports(SearchRun& run) : run(&run), sink(run.sink), log(&run.log) {}
  ScanReports(SearchRun& run, HitSink& sink, AccessLogSink& log,
              DescriptorWait* descriptors = nullptr)
      : run(&run), sink(&sink), log(&log), descriptors(descriptors) {}

  SearchRun* run;
  HitSink* sink;
  AccessLogSink* log;
  DescriptorWait* descriptors = nullptr;  // nullptr: a failed open fails
};
