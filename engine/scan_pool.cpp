#include "scan_pool.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "access_log.h"
#include "hit_sink.h"
#include "paths.h"
#include "search_state.h"

// Each file handed out is a turn in a ring, in walk order. A scanner thread
// takes the oldest turn not yet taken and records into it what the scan
// reports. The walk's thread gives out the oldest turn (the head) when it
// is done; a head whose hits fill their record is given out so far and its
// scanner goes on, so a file with any number of hits needs no more memory
// than one record. A scanner whose record fills before its file is the head
// waits for that turn. An AccessLog entry of the walk's thread is a turn of
// its own.

namespace {

// What a turn keeps at most before it must be given out.
constexpr size_t kHitsPerTurn = 4096;
constexpr size_t kPrintedPerTurn = 256 * 1024;
// Files waiting or being scanned, per scanner thread.
constexpr int kTurnsPerThread = 4;
// Idle scanners are woken for this many files waiting at once, or when the
// walk's thread is about to wait: a small file's scan costs less than a
// wake-up. An idle scanner also looks for files this often, so that those
// of a slow walk wait no longer.
constexpr uint64_t kFilesPerWakeUp = 8;
constexpr std::chrono::milliseconds kIdlePoll{5};
// How often a scanner that waits for its turn looks for a stop.
constexpr std::chrono::milliseconds kStopPoll{10};

struct KeptHit {
  int64_t lineNumber;
  int64_t previewOffset;
};

enum class TurnState { Waiting, Scanning, Full, Done };

struct Turn {
  bool isFile = false;  // else an AccessLog entry of the walk's thread
  std::string path;
  TurnState state = TurnState::Waiting;
  bool statusShown = false;   // the scan showed the path
  bool statusGiven = false;   // the sink was shown it
  std::vector<KeptHit> hits;
  std::string printed;       // the hits as a printer of the sink made them
  int64_t changedLine = -1;  // the first whose text is not the line that matched
  std::string logEntries;    // each entry followed by its NUL
};

// The walk thread's own AccessLog entries: straight to the log while no
// file is pending, else in a turn behind the files handed out.
struct WalkEntries : AccessLogRedirect {
  explicit WalkEntries(ScanPool* pool) : pool(pool) {}
  void Append(const char* text) override;
  ScanPool* pool;
};

}  // namespace

struct ScanPool {
  FileScan scan;
  const void* context;
  HitSink* sink;  // the walk thread's

  std::mutex lock;
  std::condition_variable workReady;  // a file to scan, or the end
  std::condition_variable headMoved;  // a turn is full or done
  std::condition_variable drained;    // a full turn was given out so far
  std::vector<Turn> turns;            // the ring
  uint64_t head = 0;                  // the oldest turn not given out
  uint64_t nextToScan = 0;            // the oldest turn no scanner took
  uint64_t tail = 0;                  // the next free turn
  bool ending = false;
  // Who waits, so that nobody is woken in vain: a wake-up per file costs
  // more than a small file's scan.
  bool walkWaits = false;
  int idleScanners = 0;
  int fullScanners = 0;
  std::vector<std::thread> threads;

  // Only the walk's thread uses these.
  std::vector<KeptHit> giving;  // what was taken out of a full turn
  std::string givingText;
  // The stop was seen: nothing more is given out, as one thread would not
  // have come to it.
  bool dropping = false;
  bool gaveHit = false;
  bool foundBefore = false;
  WalkEntries walkEntries{this};
};

namespace {

Turn& TurnAt(ScanPool* pool, uint64_t index) { return pool->turns[index % pool->turns.size()]; }

// Whether the walk's thread has seen a stop; from then on nothing more is
// given out.
bool SeesStop(ScanPool* pool) {
  pool->dropping = pool->dropping || IsStopRequested();
  return pool->dropping;
}

void GaveHit(ScanPool* pool) {
  pool->gaveHit = true;
  FoundAny.store(1, std::memory_order_relaxed);
}

// On the walk's thread: gives the sink hits of the head turn, kept or
// printed, its path shown first.
void GiveHits(ScanPool* pool, Turn& turn, const std::vector<KeptHit>& hits,
              const std::string& printed, int64_t changedLine) {
  if (turn.statusShown && !turn.statusGiven && !SeesStop(pool)) {
    pool->sink->ShowSearchStatus(turn.path.c_str());
    turn.statusGiven = true;
  }
  const char* path = turn.path.c_str();
  const char* name = FileNameOfPath(path);
  for (const KeptHit& kept : hits) {
    if (SeesStop(pool))
      return;
    pool->sink->AddHit(Hit{name, static_cast<decltype(Hit::lineNumber)>(kept.lineNumber), path,
                           kept.previewOffset});
    GaveHit(pool);
  }
  if (printed.empty() && changedLine < 0)
    return;
  pool->sink->AddPrintedHits(path, printed, changedLine);
  if (!printed.empty())
    GaveHit(pool);
}

void GiveLogEntries(const std::string& entries) {
  for (size_t at = 0; at < entries.size(); at = entries.find('\0', at) + 1)
    AppendAccessLogText(entries.c_str() + at);
}

// Gives out a done turn and makes it free again.
void GiveTurn(ScanPool* pool, Turn& turn) {
  if (!SeesStop(pool)) {
    if (turn.isFile)
      GiveHits(pool, turn, turn.hits, turn.printed, turn.changedLine);
    if (!SeesStop(pool))
      GiveLogEntries(turn.logEntries);
  }
  turn.hits.clear();
  turn.printed.clear();
  turn.changedLine = -1;
  turn.logEntries.clear();
  turn.statusShown = turn.statusGiven = false;
}

// Gives out the head turn when it is done, or its hits so far when they
// fill its record; with wait, waits for one of them. False when there was
// nothing to give.
bool GiveHead(ScanPool* pool, bool wait) {
  std::unique_lock<std::mutex> guard(pool->lock);
  if (pool->head == pool->tail)
    return false;
  Turn& turn = TurnAt(pool, pool->head);
  // A long scan of the head shows its path while it runs.
  const auto statusWaits = [&turn] { return turn.statusShown && !turn.statusGiven; };
  const auto ready = [&turn, &statusWaits] {
    return turn.state == TurnState::Full || turn.state == TurnState::Done || statusWaits();
  };
  if (wait) {
    if (pool->idleScanners > 0 && pool->nextToScan < pool->tail)
      pool->workReady.notify_all();
    pool->walkWaits = true;
    pool->headMoved.wait(guard, ready);
    pool->walkWaits = false;
  } else if (!ready()) {
    return false;
  }
  if (turn.state == TurnState::Scanning && statusWaits()) {
    turn.statusGiven = true;
    guard.unlock();
    if (!SeesStop(pool))
      pool->sink->ShowSearchStatus(turn.path.c_str());
    return true;
  }
  if (turn.state == TurnState::Full) {
    pool->giving.swap(turn.hits);
    pool->givingText.swap(turn.printed);
    turn.state = TurnState::Scanning;
    const bool scannersWait = pool->fullScanners > 0;
    guard.unlock();
    if (scannersWait)
      pool->drained.notify_all();
    if (!SeesStop(pool))
      GiveHits(pool, turn, pool->giving, pool->givingText, -1);
    pool->giving.clear();
    pool->givingText.clear();
    return true;
  }
  guard.unlock();
  GiveTurn(pool, turn);
  guard.lock();
  ++pool->head;
  return true;
}

// A free turn at the tail, after giving out the head while the ring is full.
Turn& FreeTurn(ScanPool* pool) {
  while (pool->tail - pool->head == pool->turns.size())
    GiveHead(pool, true);
  return TurnAt(pool, pool->tail);
}

void Publish(ScanPool* pool) {
  bool scannerIdle;
  {
    const std::lock_guard<std::mutex> guard(pool->lock);
    ++pool->tail;
    scannerIdle = pool->idleScanners > 0 && pool->tail - pool->nextToScan >= kFilesPerWakeUp;
  }
  if (scannerIdle)
    pool->workReady.notify_one();
}

// Wakes the walk's thread when it waits; the lock is held.
void TellWalk(ScanPool* pool) {
  if (pool->walkWaits)
    pool->headMoved.notify_one();
}

void WalkEntries::Append(const char* text) {
  if (pool->head == pool->tail) {
    AppendAccessLogText(text);
    return;
  }
  Turn& turn = FreeTurn(pool);
  turn.isFile = false;
  turn.state = TurnState::Done;
  turn.logEntries.assign(text);
  turn.logEntries.push_back('\0');
  Publish(pool);
}

// What a scanner thread's scans report, kept in the turn of its file: the
// hits themselves, or their text when the sink has them printed here.
class TurnRecorder : public HitSink, public AccessLogRedirect, public PrintedText {
 public:
  explicit TurnRecorder(ScanPool* pool) : pool_(pool) {}

  void Record(Turn* turn) { turn_ = turn; }
  void PrintWith(HitTextPrinter* printer) { printer_ = printer; }

  void AddHit(const Hit& hit) override {
    if (printer_ != nullptr) {
      Printed(hit, printer_->Print(hit, nullptr));
      return;
    }
    turn_->hits.push_back({hit.lineNumber, hit.previewOffset});
    if (turn_->hits.size() >= kHitsPerTurn)
      WaitForTurn();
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

  void ShowSearchStatus(const char*) override {
    const std::lock_guard<std::mutex> guard(pool_->lock);
    turn_->statusShown = true;
    TellWalk(pool_);
  }

  // An AccessLog entry of the scan.
  void Append(const char* text) override {
    turn_->logEntries.append(text);
    turn_->logEntries.push_back('\0');
  }

  // Text of the printer.
  void Append(const char* bytes, size_t size) override {
    turn_->printed.append(bytes, size);
    if (turn_->printed.size() >= kPrintedPerTurn)
      WaitForTurn();
  }

 private:
  void Printed(const Hit& hit, bool intact) {
    if (!intact && turn_->changedLine < 0)
      turn_->changedLine = hit.lineNumber;
  }

  // The record is full: waits until the walk's thread has given it out so
  // far, which it does when the file is the head, or until a stop, which
  // drops the rest of the file's text.
  void WaitForTurn() {
    std::unique_lock<std::mutex> guard(pool_->lock);
    turn_->state = TurnState::Full;
    TellWalk(pool_);
    ++pool_->fullScanners;
    while ((!turn_->hits.empty() || !turn_->printed.empty()) && !IsStopRequested())
      pool_->drained.wait_for(guard, kStopPoll);
    --pool_->fullScanners;
    turn_->state = TurnState::Scanning;
    turn_->printed.clear();
  }

  ScanPool* pool_;
  Turn* turn_ = nullptr;
  HitTextPrinter* printer_ = nullptr;
};

// The next file to scan, or nullptr when the pool ends.
Turn* TakeFile(ScanPool* pool) {
  std::unique_lock<std::mutex> guard(pool->lock);
  for (;;) {
    // The head may have passed AccessLog turns that no scanner looked at,
    // and their slots may hold new turns since.
    if (pool->nextToScan < pool->head)
      pool->nextToScan = pool->head;
    while (pool->nextToScan < pool->tail && !TurnAt(pool, pool->nextToScan).isFile)
      ++pool->nextToScan;
    if (pool->nextToScan < pool->tail)
      break;
    if (pool->ending)
      return nullptr;
    ++pool->idleScanners;
    pool->workReady.wait_for(guard, kIdlePoll);
    --pool->idleScanners;
  }
  Turn& turn = TurnAt(pool, pool->nextToScan++);
  turn.state = TurnState::Scanning;
  return &turn;
}

void RunScanner(ScanPool* pool) {
  TurnRecorder recorder(pool);
  const std::unique_ptr<HitTextPrinter> printer(pool->sink->NewThreadPrinter(&recorder));
  recorder.PrintWith(printer.get());
  SetThreadHitSink(&recorder);
  RedirectAccessLog(&recorder);
  while (Turn* turn = TakeFile(pool)) {
    recorder.Record(turn);
    // A file handed out before a stop is not opened after it.
    if (!IsStopRequested())
      pool->scan(pool->context, turn->path.c_str());
    const std::lock_guard<std::mutex> guard(pool->lock);
    turn->state = TurnState::Done;
    TellWalk(pool);
  }
  RedirectAccessLog(nullptr);
  SetThreadHitSink(nullptr);
}

}  // namespace

int DefaultScanThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores != 0 ? static_cast<int>(cores) : 1;
}

ScanPool* StartScanPool(int threads, FileScan scan, const void* context) {
  auto* pool = new ScanPool;
  pool->scan = scan;
  pool->context = context;
  pool->sink = ActiveHitSink;
  pool->turns.resize(static_cast<size_t>(threads) * kTurnsPerThread);
  pool->foundBefore = FoundAny.load(std::memory_order_relaxed) != 0;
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
  RedirectAccessLog(&pool->walkEntries);
  return pool;
}

void ScanInPool(ScanPool* pool, const char* path) {
  Turn& turn = FreeTurn(pool);
  turn.isFile = true;
  turn.state = TurnState::Waiting;
  turn.path.assign(path);
  Publish(pool);
  while (GiveHead(pool, false)) {
  }
}

void FinishScanPool(ScanPool* pool) {
  while (pool->head != pool->tail)
    GiveHead(pool, true);
  {
    const std::lock_guard<std::mutex> guard(pool->lock);
    pool->ending = true;
  }
  pool->workReady.notify_all();
  for (std::thread& thread : pool->threads)
    thread.join();
  RedirectAccessLog(nullptr);
  // Hits that a stop dropped do not count as found.
  FoundAny.store(pool->foundBefore || pool->gaveHit ? 1 : 0, std::memory_order_relaxed);
  delete pool;
}
