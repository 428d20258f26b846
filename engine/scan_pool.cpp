#include "scan_pool.h"

#include <chrono>
#include <condition_variable>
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
// Files waiting or being scanned, per scanner thread.
constexpr int kTurnsPerThread = 4;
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
  bool stopped = false;       // a stop had come when its scan ended
  bool statusShown = false;   // the scan showed the path
  bool statusGiven = false;   // the sink was shown it
  std::vector<KeptHit> hits;
  std::string logEntries;  // each entry followed by its NUL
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
  std::vector<std::thread> threads;

  // Only the walk's thread uses these.
  std::vector<KeptHit> giving;  // the hits taken out of a full turn
  // A stop cut a file short: what comes after it is dropped, as one thread
  // would not have come to it.
  bool dropping = false;
  bool gaveHit = false;
  bool foundBefore = false;
  WalkEntries walkEntries{this};
};

namespace {

Turn& TurnAt(ScanPool* pool, uint64_t index) { return pool->turns[index % pool->turns.size()]; }

// On the walk's thread: gives the sink hits of the head turn, its path
// shown first.
void GiveHits(ScanPool* pool, Turn& turn, const std::vector<KeptHit>& hits) {
  if (turn.statusShown && !turn.statusGiven) {
    pool->sink->ShowSearchStatus(turn.path.c_str());
    turn.statusGiven = true;
  }
  if (hits.empty())
    return;
  const char* path = turn.path.c_str();
  const char* name = FileNameOfPath(path);
  for (const KeptHit& kept : hits)
    pool->sink->AddHit(Hit{name, static_cast<decltype(Hit::lineNumber)>(kept.lineNumber), path,
                           kept.previewOffset});
  pool->gaveHit = true;
  FoundAny.store(1, std::memory_order_relaxed);
}

void GiveLogEntries(const std::string& entries) {
  for (size_t at = 0; at < entries.size(); at = entries.find('\0', at) + 1)
    AppendAccessLogText(entries.c_str() + at);
}

// Gives out a done turn and makes it free again.
void GiveTurn(ScanPool* pool, Turn& turn) {
  if (!pool->dropping) {
    if (turn.isFile)
      GiveHits(pool, turn, turn.hits);
    GiveLogEntries(turn.logEntries);
    pool->dropping = turn.stopped;
  }
  turn.hits.clear();
  turn.logEntries.clear();
  turn.statusShown = turn.statusGiven = turn.stopped = false;
}

// Gives out the head turn when it is done, or its hits so far when they
// fill its record; with wait, waits for one of them. False when there was
// nothing to give.
bool GiveHead(ScanPool* pool, bool wait) {
  std::unique_lock<std::mutex> guard(pool->lock);
  if (pool->head == pool->tail)
    return false;
  Turn& turn = TurnAt(pool, pool->head);
  const auto ready = [&turn] {
    return turn.state == TurnState::Full || turn.state == TurnState::Done;
  };
  if (wait)
    pool->headMoved.wait(guard, ready);
  else if (!ready())
    return false;
  if (turn.state == TurnState::Full) {
    pool->giving.swap(turn.hits);
    turn.state = TurnState::Scanning;
    guard.unlock();
    pool->drained.notify_all();
    if (!pool->dropping)
      GiveHits(pool, turn, pool->giving);
    pool->giving.clear();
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
  {
    const std::lock_guard<std::mutex> guard(pool->lock);
    ++pool->tail;
  }
  pool->workReady.notify_one();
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

// What a scanner thread's scans report, kept in the turn of its file.
class TurnRecorder : public HitSink, public AccessLogRedirect {
 public:
  explicit TurnRecorder(ScanPool* pool) : pool_(pool) {}

  void Record(Turn* turn) { turn_ = turn; }

  void AddHit(const Hit& hit) override {
    turn_->hits.push_back({hit.lineNumber, hit.previewOffset});
    if (turn_->hits.size() >= kHitsPerTurn)
      WaitForTurn();
  }

  void ShowSearchStatus(const char*) override { turn_->statusShown = true; }

  void Append(const char* text) override {
    turn_->logEntries.append(text);
    turn_->logEntries.push_back('\0');
  }

 private:
  // The record is full: waits until the walk's thread has given its hits
  // out, which it does when the file is the head, or until a stop.
  void WaitForTurn() {
    std::unique_lock<std::mutex> guard(pool_->lock);
    turn_->state = TurnState::Full;
    pool_->headMoved.notify_one();
    while (!turn_->hits.empty() && !IsStopRequested())
      pool_->drained.wait_for(guard, kStopPoll);
    turn_->state = TurnState::Scanning;
  }

  ScanPool* pool_;
  Turn* turn_ = nullptr;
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
    pool->workReady.wait(guard);
  }
  Turn& turn = TurnAt(pool, pool->nextToScan++);
  turn.state = TurnState::Scanning;
  return &turn;
}

void RunScanner(ScanPool* pool) {
  TurnRecorder recorder(pool);
  ActiveHitSink = &recorder;
  RedirectAccessLog(&recorder);
  while (Turn* turn = TakeFile(pool)) {
    recorder.Record(turn);
    // A file handed out before a stop is not opened after it.
    bool stopped = IsStopRequested();
    if (!stopped) {
      pool->scan(pool->context, turn->path.c_str());
      stopped = IsStopRequested();
    }
    {
      const std::lock_guard<std::mutex> guard(pool->lock);
      turn->stopped = stopped;
      turn->state = TurnState::Done;
    }
    pool->headMoved.notify_one();
  }
  RedirectAccessLog(nullptr);
  ActiveHitSink = nullptr;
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
