#include "run/scan_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "scan/access_log.h"
#include "platform/files.h"
#include "scan/hit_sink.h"
#include "platform/paths.h"
#include "scan/search_state.h"

// Each file handed out is a turn in a ring, in walk order. A scanner thread
// takes the oldest turn not yet taken and records into it what the scan
// reports. The walk's thread gives out the oldest turn (the head) when it
// is done; a head whose hits fill their record is given out so far and its
// scanner goes on, so a file with any number of hits needs no more memory
// than one record. An AccessLog entry of the walk's thread is a turn of its
// own.
//
// The ring is deep, so that the walk and the other scanners run far ahead
// of a large file at the head. What the turns behind the head keep is
// bounded by bytes for all of them together: a turn takes its room from
// the pool's budget in grants as its hits come, and a scanner that finds
// the budget spent waits until its turn is the head or room is given back.
// The head takes its room whatever is left, so that it never waits for the
// others; a turn without hits costs its path only.

namespace {

// What a turn keeps at most before it must be given out.
constexpr size_t kHitsPerTurn = 4096;
constexpr size_t kPrintedPerTurn = 256 * 1024;
// Files waiting, being scanned or done and not yet given out, per scanner
// thread: enough for the small files that the others scan while one thread
// reads a file of many megabytes (a 20 MB dictionary takes some 15 ms, in
// which the others get through thousands of small files). A turn without
// hits costs little more than its path. The ring is made in chunks as the
// walk first comes to them, so that a search of a few files does not pay
// for all of it.
constexpr int kTurnsPerThread = 1024;
constexpr size_t kTurnsPerChunk = 256;
static_assert(kTurnsPerThread % kTurnsPerChunk == 0, "the ring is whole chunks");
// The bytes of hits and printed text that the turns behind the head keep
// at most, per scanner thread. A turn takes them in grants that grow with
// what it keeps, half of that and kGrantBytes at least: a turn with a few
// hits holds little of the budget, and one with many takes the lock for a
// grant a few times only.
constexpr size_t kBudgetPerThread = 1024 * 1024;
constexpr size_t kGrantBytes = 4096;
// A record whose memory is larger than kRetainedBytes leaves its turn when
// it is given out, so that the ring does not hold the largest record of
// each turn. Up to kSparesPerThread of them are kept for the next records
// that grow so far: freeing a large record and growing the next one for
// every file makes the allocator give pages back to the system and take
// them again, and each of those calls holds up the page faults of every
// thread.
constexpr size_t kRetainedBytes = 4096;
constexpr size_t kSparesPerThread = 1;
// Idle scanners are woken for this many files waiting at once, or when the
// walk's thread is about to wait: a small file's scan costs less than a
// wake-up. The walk's thread wakes one, which wakes the next when it leaves
// enough files waiting, so that the walk goes on. An idle scanner also
// looks for files this often, so that those of a slow walk wait no longer.
constexpr uint64_t kFilesPerWakeUp = 8;
constexpr std::chrono::milliseconds kIdlePoll{5};
// How often a scanner that waits for its turn looks for a stop.
constexpr std::chrono::milliseconds kStopPoll{10};

struct KeptHit {
  int64_t lineNumber;
  int64_t previewOffset;
};

template <typename Record>
size_t MemoryOf(const Record& record) {
  return record.capacity() * sizeof record[0];
}

// Large records that left their turns, for the records that grow large
// next.
template <typename Record>
class Spares {
 public:
  void Limit(size_t count) {
    limit_ = count;
    records_.reserve(count);
  }

  // Empties record; a large one is kept as a spare or gives its memory back.
  void Empty(Record& record) {
    record.clear();
    if (MemoryOf(record) <= kRetainedBytes)
      return;
    {
      const std::lock_guard<std::mutex> guard(lock_);
      if (records_.size() < limit_) {
        records_.emplace_back();
        records_.back().swap(record);
        return;
      }
    }
    Record().swap(record);
  }

  // Gives record a spare's memory when it has grown beyond kRetainedBytes
  // and the spare's is larger than its own.
  void Lend(Record& record) {
    if (MemoryOf(record) <= kRetainedBytes)
      return;
    const std::lock_guard<std::mutex> guard(lock_);
    if (records_.empty() || MemoryOf(records_.back()) <= MemoryOf(record))
      return;
    Record& spare = records_.back();
    spare.assign(record.begin(), record.end());
    spare.swap(record);
    Record().swap(spare);
    records_.pop_back();
  }

 private:
  std::mutex lock_;
  std::vector<Record> records_;
  size_t limit_ = 0;
};

enum class TurnState { Waiting, Scanning, Full, Done };

struct Turn {
  bool isFile = false;  // else an AccessLog entry of the walk's thread
  uint64_t order = 0;   // its place in the walk
  std::string path;
  std::atomic<TurnState> state{TurnState::Waiting};
  size_t granted = 0;                    // the bytes of the budget it holds
  std::atomic<bool> statusShown{false};  // the scan showed the path
  bool statusGiven = false;              // the sink was shown it
  std::vector<KeptHit> hits;
  DetectedEncoding encoding{FileEncoding::ShiftJis, 0};  // of the file the hits lie in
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
  // The ring: turnCount turns in chunks of kTurnsPerChunk. The walk's
  // thread makes a chunk before it hands out its first turn.
  std::vector<std::unique_ptr<Turn[]>> chunks;
  size_t turnCount = 0;
  // The walk's thread alone moves head, the oldest turn not given out (with
  // the lock held), and tail, the next free turn; the others read them. A
  // scanner takes the turn at nextToScan, the oldest that none took, with
  // the lock held.
  std::atomic<uint64_t> head{0};
  uint64_t nextToScan = 0;
  std::atomic<uint64_t> tail{0};
  size_t budget = 0;   // for the grants of all turns
  size_t granted = 0;  // above the budget by the head's only
  Spares<std::vector<KeptHit>> spareHits;
  Spares<std::string> spareTexts;
  bool ending = false;
  // Who waits, so that nobody is woken in vain: a wake-up per file costs
  // more than a small file's scan. A scanner that ends a file or shows its
  // path takes the lock only when the walk's thread waits for that turn.
  std::atomic<bool> walkWaits{false};
  std::atomic<int> idleScanners{0};
  // A scanner was woken for files and none has taken one since.
  std::atomic<bool> wakePending{false};
  int fullScanners = 0;
  std::vector<std::thread> threads;

  // Only the walk's thread uses these: what was taken out of a full turn.
  // They keep their memory, which goes back to the turn at its next drain.
  std::vector<KeptHit> giving;
  std::string givingText;
  // The stop was seen: nothing more is given out, as one thread would not
  // have come to it.
  bool dropping = false;
  bool gaveHit = false;
  bool foundBefore = false;
  uint64_t filesSinceWakeUp = 0;
  WalkEntries walkEntries{this};
};

namespace {

Turn& TurnAt(ScanPool* pool, uint64_t index) {
  const size_t slot = index % pool->turnCount;
  return pool->chunks[slot / kTurnsPerChunk][slot % kTurnsPerChunk];
}

// Whether the walk's thread has seen a stop; from then on nothing more is
// given out.
bool SeesStop(ScanPool* pool) {
  pool->dropping = pool->dropping || IsStopRequested();
  return pool->dropping;
}

void GaveHit(ScanPool* pool) {
  pool->gaveHit = true;
  NoteFound();
}

// On the walk's thread: gives the sink hits of the head turn, kept or
// printed, its path shown first; encoding is how its file was read.
void GiveHits(ScanPool* pool, Turn& turn, const std::vector<KeptHit>& hits,
              DetectedEncoding encoding, const std::string& printed, int64_t changedLine) {
  if (turn.statusShown && !turn.statusGiven && !SeesStop(pool)) {
    pool->sink->ShowSearchStatus(turn.path.c_str());
    turn.statusGiven = true;
  }
  const char* path = turn.path.c_str();
  if (!hits.empty()) {
    const char* name = FileNameOfPath(path);
    for (const KeptHit& kept : hits) {
      if (SeesStop(pool))
        return;
      pool->sink->AddHit(Hit{name, static_cast<decltype(Hit::lineNumber)>(kept.lineNumber), path,
                             kept.previewOffset, encoding});
      GaveHit(pool);
    }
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

// Gives out a done turn and empties it.
void GiveTurn(ScanPool* pool, Turn& turn) {
  if (!SeesStop(pool)) {
    if (turn.isFile)
      GiveHits(pool, turn, turn.hits, turn.encoding, turn.printed, turn.changedLine);
    if (!SeesStop(pool))
      GiveLogEntries(turn.logEntries);
  }
  pool->spareHits.Empty(turn.hits);
  pool->spareTexts.Empty(turn.printed);
  turn.changedLine = -1;
  turn.logEntries.clear();
  turn.statusShown = false;
  turn.statusGiven = false;
}

// Gives a turn's grants back to the budget; the lock is held.
void ReturnGrants(ScanPool* pool, Turn& turn) {
  pool->granted -= turn.granted;
  turn.granted = 0;
}

// Tells the scanners that wait for room or for their record to be given out
// that it may be so; the lock is held.
void TellFullScanners(ScanPool* pool) {
  if (pool->fullScanners > 0)
    pool->drained.notify_all();
}

// Gives out the head turn's hits so far when they fill its record; the lock
// is held by guard, which this gives up.
void DrainHead(ScanPool* pool, Turn& turn, std::unique_lock<std::mutex>& guard) {
  pool->giving.swap(turn.hits);
  pool->givingText.swap(turn.printed);
  const DetectedEncoding encoding = turn.encoding;  // the scanner goes on writing it
  turn.state = TurnState::Scanning;
  ReturnGrants(pool, turn);
  TellFullScanners(pool);
  guard.unlock();
  if (!SeesStop(pool))
    GiveHits(pool, turn, pool->giving, encoding, pool->givingText, -1);
  pool->giving.clear();
  pool->givingText.clear();
}

// Gives out the done head and the done turns right behind it, all at once;
// the lock is held by guard.
void GiveDoneTurns(ScanPool* pool, std::unique_lock<std::mutex>& guard) {
  uint64_t end = pool->head + 1;
  while (end < pool->tail && TurnAt(pool, end).state == TurnState::Done)
    ++end;
  // Done turns are the walk's: no scanner touches them again.
  guard.unlock();
  for (uint64_t index = pool->head; index < end; ++index)
    GiveTurn(pool, TurnAt(pool, index));
  guard.lock();
  for (; pool->head < end; ++pool->head)
    ReturnGrants(pool, TurnAt(pool, pool->head));
  TellFullScanners(pool);
}

// Whether the walk's thread has something of the head to give.
bool HeadIsReady(ScanPool* pool) {
  if (pool->head == pool->tail)
    return false;
  const Turn& turn = TurnAt(pool, pool->head);
  // A long scan of the head shows its path while it runs.
  return turn.state == TurnState::Full || turn.state == TurnState::Done ||
         (turn.statusShown && !turn.statusGiven);
}

// Gives out the head turn when it is done, or its hits so far when they
// fill its record, or its status; with wait, waits for one of them. False
// when there was nothing to give.
bool GiveHead(ScanPool* pool, bool wait) {
  std::unique_lock<std::mutex> guard(pool->lock);
  if (pool->head == pool->tail)
    return false;
  if (wait) {
    if (pool->idleScanners > 0 && pool->nextToScan < pool->tail)
      pool->workReady.notify_all();
    pool->walkWaits = true;
    pool->headMoved.wait(guard, [pool] { return HeadIsReady(pool); });
    pool->walkWaits = false;
  } else if (!HeadIsReady(pool)) {
    return false;
  }
  Turn& turn = TurnAt(pool, pool->head);
  if (turn.state == TurnState::Full) {
    DrainHead(pool, turn, guard);
  } else if (turn.state == TurnState::Done) {
    GiveDoneTurns(pool, guard);
  } else {
    turn.statusGiven = true;
    guard.unlock();
    if (!SeesStop(pool))
      pool->sink->ShowSearchStatus(turn.path.c_str());
  }
  return true;
}

// A free turn at the tail, after giving out the head while the ring is full.
Turn& FreeTurn(ScanPool* pool) {
  while (pool->tail - pool->head == pool->turnCount)
    GiveHead(pool, true);
  std::unique_ptr<Turn[]>& chunk = pool->chunks[pool->tail % pool->turnCount / kTurnsPerChunk];
  if (chunk == nullptr)
    chunk.reset(new Turn[kTurnsPerChunk]);
  Turn& turn = TurnAt(pool, pool->tail);
  turn.order = pool->tail;
  return turn;
}

// Wakes an idle scanner when a batch of files waits; the lock is held.
void WakeForFiles(ScanPool* pool) {
  if (pool->idleScanners == 0 || pool->tail - pool->nextToScan < kFilesPerWakeUp)
    return;
  pool->wakePending = true;
  pool->workReady.notify_one();
}

// Adds the turn at the tail, waking an idle scanner for a batch of files
// unless one was woken and has not come yet; whether the head has
// something to give.
bool Publish(ScanPool* pool) {
  ++pool->tail;
  if (++pool->filesSinceWakeUp >= kFilesPerWakeUp && pool->idleScanners > 0 && !pool->wakePending) {
    pool->filesSinceWakeUp = 0;
    const std::lock_guard<std::mutex> guard(pool->lock);
    WakeForFiles(pool);
  }
  return HeadIsReady(pool);
}

// Whether the walk's thread waits for the turn at order, the head. It sets
// walkWaits before it looks at the head, and the scanner changes the turn
// before it looks at walkWaits: one of them sees what the other did.
bool WalkWaitsFor(ScanPool* pool, uint64_t order) { return pool->walkWaits && order == pool->head; }

// Wakes the walk's thread when it waits for the turn at order; the lock is
// not held.
void TellWalk(ScanPool* pool, uint64_t order) {
  if (!WalkWaitsFor(pool, order))
    return;
  const std::lock_guard<std::mutex> guard(pool->lock);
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
    turn_->encoding = hit.encoding;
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

  void ShowSearchStatus(const char*) override {
    turn_->statusShown = true;
    TellWalk(pool_, turn_->order);
  }

  // An AccessLog entry of the scan.
  void Append(const char* text) override {
    turn_->logEntries.append(text);
    turn_->logEntries.push_back('\0');
  }

  // Text of the printer.
  void Append(const char* bytes, size_t size) override {
    turn_->printed.append(bytes, size);
    Kept();
  }

 private:
  void Printed(const Hit& hit, bool intact) {
    if (!intact && turn_->changedLine < 0)
      turn_->changedLine = hit.lineNumber;
  }

  size_t KeptBytes() const { return turn_->hits.size() * sizeof(KeptHit) + turn_->printed.size(); }

  bool RecordIsFull() const {
    return turn_->hits.size() >= kHitsPerTurn || turn_->printed.size() >= kPrintedPerTurn;
  }

  // After the record grew: takes more room when it holds more than its
  // grants, or waits for its turn.
  void Kept() {
    if (KeptBytes() > turn_->granted || RecordIsFull())
      TakeRoom();
  }

  // A grant for the bytes kept, when the record is not full and the turn is
  // the head or the budget has room; the lock is held.
  bool TakeGrant() {
    if (RecordIsFull())
      return false;
    const size_t kept = KeptBytes();
    const size_t grant = kept - turn_->granted + std::max(kGrantBytes, kept / 2);
    if (turn_->order != pool_->head && pool_->granted + grant > pool_->budget)
      return false;
    turn_->granted += grant;
    pool_->granted += grant;
    return true;
  }

  // Takes room for the record, or else waits until the walk's thread has
  // given it out so far, which it does when the file is the head, until
  // there is room, or until a stop, which drops the rest of the file's text.
  void TakeRoom() {
    std::unique_lock<std::mutex> guard(pool_->lock);
    pool_->spareHits.Lend(turn_->hits);
    pool_->spareTexts.Lend(turn_->printed);
    if (TakeGrant())
      return;
    turn_->state = TurnState::Full;
    if (WalkWaitsFor(pool_, turn_->order))
      pool_->headMoved.notify_one();
    ++pool_->fullScanners;
    while (KeptBytes() != 0 && !IsStopRequested() && !TakeGrant())
      pool_->drained.wait_for(guard, kStopPoll);
    --pool_->fullScanners;
    turn_->state = TurnState::Scanning;
    if (IsStopRequested()) {
      turn_->hits.clear();
      turn_->printed.clear();
    }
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
  pool->wakePending = false;
  WakeForFiles(pool);
  return &turn;
}

void RunScanner(ScanPool* pool) {
  YieldToProgramThreads();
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
    // Once done, the turn is the walk's, which may give it out and use it
    // again at once.
    const uint64_t order = turn->order;
    turn->state = TurnState::Done;
    TellWalk(pool, order);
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
  pool->turnCount = static_cast<size_t>(threads) * kTurnsPerThread;
  pool->chunks.resize(pool->turnCount / kTurnsPerChunk);
  pool->budget = static_cast<size_t>(threads) * kBudgetPerThread;
  pool->spareHits.Limit(static_cast<size_t>(threads) * kSparesPerThread);
  pool->spareTexts.Limit(static_cast<size_t>(threads) * kSparesPerThread);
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
  if (!Publish(pool))
    return;
  while (GiveHead(pool, false)) {
  }
}

void GivePending(ScanPool* pool) {
  while (pool->head != pool->tail)
    GiveHead(pool, true);
}

void FinishScanPool(ScanPool* pool) {
  GivePending(pool);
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
