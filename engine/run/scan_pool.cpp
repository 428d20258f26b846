#include "run/scan_pool.h"

#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "run/turn_record.h"
#include "run/turn_ring.h"

// The files handed out are turns of a TurnRing, in walk order; each scanner
// thread records what its scans report into the turn of its file, and the
// walk's thread gives the records out through a RecordGiver.

struct ScanPool {
  ScanPool(int threads, FileScan scan, const void* context, SearchRun& run)
      : scan(scan), context(context), run(run), giver(run, threads), ring(threads, run, giver) {}

  FileScan scan;
  const void* context;
  SearchRun& run;
  RecordGiver giver;
  TurnRing ring;
  std::vector<std::thread> threads;
};

namespace {

// What a scanner thread's scans report, kept in the turn of its file: the
// hits themselves, or their text when the sink has them printed here.
class TurnRecorder : public HitSink, public AccessLogSink, public PrintedText {
 public:
  explicit TurnRecorder(TurnRing& ring) : ring_(ring) {}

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

 private:
  void Printed(const Hit& hit, bool intact) {
    if (!intact && turn_->record.changedLine < 0)
      turn_->record.changedLine = hit.lineNumber;
  }

  // After the record grew: takes more room when it holds more than its
  // grants, or waits for its turn.
  void Kept() {
    if (turn_->record.KeptBytes() > turn_->granted || turn_->record.IsFull())
      ring_.TakeRoom(*turn_);
  }

  TurnRing& ring_;
  Turn* turn_ = nullptr;
  HitTextPrinter* printer_ = nullptr;
};

void RunScanner(ScanPool* pool) {
  YieldToProgramThreads();
  TurnRecorder recorder(pool->ring);
  const std::unique_ptr<HitTextPrinter> printer(pool->run.sink->NewThreadPrinter(&recorder));
  recorder.PrintWith(printer.get());
  const ScanReports reports(pool->run, recorder, recorder);
  while (Turn* turn = pool->ring.TakeFile()) {
    recorder.Record(turn);
    // A file handed out before a stop is not opened after it.
    if (!pool->run.IsStopRequested())
      pool->scan(pool->context, turn->path.c_str(), reports);
    pool->ring.EndScan(*turn);
  }
}

}  // namespace

int DefaultScanThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores != 0 ? static_cast<int>(cores) : 1;
}

ScanPool* StartScanPool(int threads, FileScan scan, const void* context, SearchRun& run) {
  auto* pool = new ScanPool(threads, scan, context, run);
  for (int i = 0; i < threads; ++i) {
    try {
      pool->threads.emplace_back(RunScanner, pool);
    } catch (const std::system_error&) {
      break;  // the threads started so far do the work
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

void GivePending(ScanPool* pool) { pool->ring.GiveAll(); }

void FinishScanPool(ScanPool* pool) {
  GivePending(pool);
  pool->ring.End();
  for (std::thread& thread : pool->threads)
    thread.join();
  pool->giver.SetFound();
  delete pool;
}
