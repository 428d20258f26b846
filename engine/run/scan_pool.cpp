#include "run/scan_pool.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "run/turn_record.h"
#include "run/turn_ring.h"
#include "scan/reader.h"

namespace {

// How often a scanner that waits for a file descriptor looks again: one
// that it counted as busy may have come to wait for room meanwhile.
constexpr std::chrono::milliseconds kDescriptorPoll{10};

}  // namespace

// Which scanner threads are busy with a file, which they may hold open and
// will close without waiting for anyone, so that one whose open finds the
// process out of descriptors waits for them rather than logging its file.
// A scanner that waits for room, or for a descriptor, is not busy. While a
// scanner waits, every other that stops being busy counts as an end.
class BusyScanners {
 public:
  explicit BusyScanners(int scanners) : slots_(new Slot[scanners]), count_(scanners) {}

  void SetBusy(int scanner, bool busy) {
    slots_[scanner].busy.store(busy);
    if (!busy && waiters_.load() > 0) {
      const std::lock_guard<std::mutex> guard(lock_);
      ++ends_;
      closed_.notify_all();
    }
  }

  // Tries open(context) again for scanner, whose open found the process
  // out of descriptors, until it succeeds or fails otherwise: at once when
  // another scanner has stopped being busy since the last try, else once
  // one does. It fails for good when none has and none is busy, so that
  // nothing will close. The tries hold the lock, so that a waiter that
  // opened its file is busy before another looks.
  FileHandle Retry(int scanner, const SearchRun& run, FileHandle (*open)(void*), void* context) {
    std::unique_lock<std::mutex> guard(lock_);
    Slot& slot = slots_[scanner];
    slot.busy.store(false);
    ++waiters_;
    FileHandle file = kNoFile;
    for (uint64_t seen = ends_;; seen = ends_) {
      file = open(context);
      if (file != kNoFile || GetLastErrorValue() != kErrorTooManyOpenFiles)
        break;
      if (seen == ends_) {
        if (!AnyBusy() || run.IsStopRequested())
          break;
        closed_.wait_for(guard, kDescriptorPoll);
      }
    }
    --waiters_;
    slot.busy.store(true);
    return file;
  }

 private:
  // Each on a cache line of its own, written by its scanner for each file.
  struct alignas(64) Slot {
    std::atomic<bool> busy{false};
  };

  bool AnyBusy() const {
    for (int i = 0; i < count_; ++i)
      if (slots_[i].busy.load())
        return true;
    return false;
  }

  std::unique_ptr<Slot[]> slots_;
  int count_;
  std::mutex lock_;
  std::condition_variable closed_;
  std::atomic<int> waiters_{0};
  uint64_t ends_ = 0;  // with the lock held
};

// The files handed out are turns of a TurnRing, in walk order; each scanner
// thread records what its scans report into the turn of its file, and the
// walk's thread gives the records out through a RecordGiver.

struct ScanPool {
  ScanPool(int threads, FileScan scan, const void* context, SearchRun& run)
      : scan(scan),
        context(context),
        run(run),
        giver(run, threads),
        ring(threads, run, giver),
        busy(threads) {}

  FileScan scan;
  const void* context;
  SearchRun& run;
  RecordGiver giver;
  TurnRing ring;
  BusyScanners busy;
  std::vector<std::thread> threads;
};

namespace {

// What a scanner thread's scans report, kept in the turn of its file: the
// hits themselves, or their text when the sink has them printed here.
class TurnRecorder : public HitSink,
                     public AccessLogSink,
                     public PrintedText,
                     public DescriptorWait {
 public:
  TurnRecorder(ScanPool& pool, int scanner) : pool_(pool), ring_(pool.ring), scanner_(scanner) {}

  void Record(Turn* turn) { turn_ = turn; }
  void PrintWith(HitTextPrinter* printer) { printer_ = printer; }

  void AddHit(const Hit& hit) override {
    if (printer_ != nullptr) {
      Printed(hit, printer_->Print(hit, nullptr));
      return;
    }
    turn_->record.hits.push_back({hit.lineNumber, hit.previewOffset});
    turn_->record.encoding = hit.encoding;
    Kept();
  }

  void AddHitWithLine(const Hit& hit, const HitLine& line) override {
    if (printer_ != nullptr)
      Printed(hit, printer_->Print(hit, &line));
    else
      AddHit(hit);
  }

  void PassBlock(const ScannedBlock& block, int64_t lineStart) override {
    if (printer_ != nullptr)
      printer_->PassBlock(block, lineStart);
  }

  void PassLine(const Hit& hit, const HitLine& line) override {
    if (printer_ != nullptr)
      Printed(hit, printer_->PassLine(hit, line));
  }

  void EndFile(const ScannedFile& file) override {
    if (printer_ != nullptr)
      printer_->EndFile(file);
  }

  void ShowSearchStatus(const char*) override { ring_.ShowStatus(*turn_); }

  // An AccessLog entry of the scan.
  void Append(const char* text) override {
    turn_->record.logEntries.append(text);
    turn_->record.logEntries.push_back('\0');
  }

  // Text of the printer.
  void Append(const char* bytes, size_t size) override {
    turn_->record.printed.append(bytes, size);
    Kept();
  }

  FileHandle Retry(FileHandle (*open)(void*), void* context) override {
    return pool_.busy.Retry(scanner_, pool_.run, open, context);
  }

 private:
  void Printed(const Hit& hit, bool intact) {
    if (!intact && turn_->record.changedLine < 0)
      turn_->record.changedLine = hit.lineNumber;
  }

  // After the record grew: takes more room when it holds more than its
  // grants, or waits for its turn, and is not busy meanwhile.
  void Kept() {
    if (turn_->record.KeptBytes() <= turn_->granted && !turn_->record.IsFull())
      return;
    if (ring_.TryTakeRoom(*turn_))
      return;
    pool_.busy.SetBusy(scanner_, false);
    ring_.WaitForRoom(*turn_);
    pool_.busy.SetBusy(scanner_, true);
  }

  ScanPool& pool_;
  TurnRing& ring_;
  int scanner_;
  Turn* turn_ = nullptr;
  HitTextPrinter* printer_ = nullptr;
};

// The printer of the sink for a scanner thread, or nullptr when the sink
// prints on the walk's thread or memory ran out.
HitTextPrinter* NewPrinter(ScanPool* pool, PrintedText* text) {
  try {
    return pool->run.sink->NewThreadPrinter(text);
  } catch (const std::bad_alloc&) {
    pool->run.NoteNoMemory();
    return nullptr;
  }
}

// Scans the file of a turn, unless the search stopped. Memory that runs out
// in the scan or its reports stops the search: what the turn holds is never
// given out, as the walk's thread sees the stop before the turn is done.
void ScanTurn(ScanPool* pool, const Turn& turn, const ScanReports& reports, int scanner) {
  // A file handed out before a stop is not opened after it.
  if (pool->run.IsStopRequested())
    return;
  pool->busy.SetBusy(scanner, true);
  try {
    pool->scan(pool->context, turn.path.c_str(), reports);
  } catch (const std::bad_alloc&) {
    pool->run.NoteNoMemory();
  }
  pool->busy.SetBusy(scanner, false);
}

void RunScanner(ScanPool* pool, int scanner) {
  YieldToProgramThreads();
  // Lent to the scans, which take none of their own: the thread registers
  // nothing for its end, which the C library cannot do without memory.
  const std::unique_ptr<ReadBuffer> buffer(new (std::nothrow) ReadBuffer());
  if (buffer == nullptr)
    pool->run.NoteNoMemory();
  else
    LendReadBuffer(buffer.get());
  TurnRecorder recorder(*pool, scanner);
  const std::unique_ptr<HitTextPrinter> printer(NewPrinter(pool, &recorder));
  recorder.PrintWith(printer.get());
  // Busy from its start: the first memory that a thread takes may open a
  // file of the system for a moment.
  pool->busy.SetBusy(scanner, false);
  const ScanReports reports(pool->run, recorder, recorder, &recorder);
  while (Turn* turn = pool->ring.TakeFile()) {
    recorder.Record(turn);
    ScanTurn(pool, *turn, reports, scanner);
    pool->ring.EndScan(*turn);
  }
}

}  // namespace

int DefaultScanThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores != 0 ? static_cast<int>(cores) : 1;
}

ScanPool* StartScanPool(int threads, FileScan scan, const void* context, SearchRun& run) {
  ScanPool* pool = nullptr;
  try {
    pool = new ScanPool(threads, scan, context, run);
    pool->threads.reserve(static_cast<size_t>(threads));
  } catch (const std::bad_alloc&) {
    delete pool;
    return nullptr;  // the search's own thread scans
  }
  for (int i = 0; i < threads; ++i) {
    pool->busy.SetBusy(i, true);
    try {
      pool->threads.emplace_back(RunScanner, pool, i);
    } catch (const std::system_error&) {
      pool->busy.SetBusy(i, false);
      break;  // the threads started so far do the work
    } catch (const std::bad_alloc&) {
      pool->busy.SetBusy(i, false);
      break;
    }
  }
  if (pool->threads.empty()) {
    delete pool;
    return nullptr;
  }
  return pool;
}

void ScanInPool(ScanPool* pool, const char* path) { pool->ring.HandOutFile(path); }

void LogInPool(ScanPool* pool, const char* text) {
  if (pool->ring.IsEmpty())
    pool->run.log.Append(text);
  else
    pool->ring.HandOutEntry(text);
}

bool IsPoolEmpty(const ScanPool* pool) { return pool->ring.IsEmpty(); }

void GivePending(ScanPool* pool) { pool->ring.GiveAll(); }

void FinishScanPool(ScanPool* pool) {
  GivePending(pool);
  pool->ring.End();
  for (std::thread& thread : pool->threads)
    thread.join();
  pool->giver.SetFound();
  delete pool;
}
