#include "run/turn_ring.h"

#include <algorithm>
#include <chrono>

namespace {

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
// Idle scanners are woken for this many files waiting at once, or when the
// walk's thread is about to wait: a small file's scan costs less than a
// wake-up. The walk's thread wakes one, which wakes the next when it leaves
// enough files waiting, so that the walk goes on. An idle scanner also
// looks for files this often, so that those of a slow walk wait no longer.
constexpr uint64_t kFilesPerWakeUp = 8;
constexpr std::chrono::milliseconds kIdlePoll{5};
// How often a scanner that waits for its turn looks for a stop.
constexpr std::chrono::milliseconds kStopPoll{10};

}  // namespace

TurnRing::TurnRing(int threads, const SearchRun& run, RecordGiver& giver)
    : run_(run),
      giver_(giver),
      turnCount_(static_cast<size_t>(threads) * kTurnsPerThread),
      budget_(static_cast<size_t>(threads) * kBudgetPerThread) {
  chunks_.resize(turnCount_ / kTurnsPerChunk);
}

Turn& TurnRing::TurnAt(uint64_t index) {
  const size_t slot = index % turnCount_;
  return chunks_[slot / kTurnsPerChunk][slot % kTurnsPerChunk];
}

// Gives a turn's grants back to the budget; the lock is held.
void TurnRing::ReturnGrants(Turn& turn) {
  granted_ -= turn.granted;
  turn.granted = 0;
}

// Tells the scanners that wait for room or for their record to be given out
// that it may be so; the lock is held.
void TurnRing::TellFullScanners() {
  if (fullScanners_ > 0)
    drained_.notify_all();
}

// Gives out the head turn's hits so far when they fill its record; the lock
// is held by guard, which this gives up.
void TurnRing::DrainHead(Turn& turn, std::unique_lock<std::mutex>& guard) {
  giver_.TakeHits(turn.record);
  turn.state = TurnState::Scanning;
  ReturnGrants(turn);
  TellFullScanners();
  guard.unlock();
  giver_.GiveTaken(turn.path, turn.record);
}

// Gives out the done head and the done turns right behind it, all at once;
// the lock is held by guard.
void TurnRing::GiveDoneTurns(std::unique_lock<std::mutex>& guard) {
  uint64_t end = head_ + 1;
  while (end < tail_ && TurnAt(end).state == TurnState::Done)
    ++end;
  // Done turns are the walk's: no scanner touches them again.
  guard.unlock();
  for (uint64_t index = head_; index < end; ++index) {
    Turn& turn = TurnAt(index);
    giver_.GiveRecord(turn.path, turn.isFile, turn.record);
  }
  guard.lock();
  for (; head_ < end; ++head_)
    ReturnGrants(TurnAt(head_));
  TellFullScanners();
}

// Whether the walk's thread has something of the head to give.
bool TurnRing::HeadIsReady() {
  if (head_ == tail_)
    return false;
  const Turn& turn = TurnAt(head_);
  // A long scan of the head shows its path while it runs.
  return turn.state == TurnState::Full || turn.state == TurnState::Done ||
         (turn.record.statusShown && !turn.record.statusGiven);
}

// Gives out the head turn when it is done, or its hits so far when they
// fill its record, or its status; with wait, waits for one of them. False
// when there was nothing to give.
bool TurnRing::GiveHead(bool wait) {
  std::unique_lock<std::mutex> guard(lock_);
  if (head_ == tail_)
    return false;
  if (wait) {
    if (idleScanners_ > 0 && nextToScan_ < tail_)
      workReady_.notify_all();
    walkWaits_ = true;
    headMoved_.wait(guard, [this] { return HeadIsReady(); });
    walkWaits_ = false;
  } else if (!HeadIsReady()) {
    return false;
  }
  Turn& turn = TurnAt(head_);
  if (turn.state == TurnState::Full) {
    DrainHead(turn, guard);
  } else if (turn.state == TurnState::Done) {
    GiveDoneTurns(guard);
  } else {
    turn.record.statusGiven = true;
    guard.unlock();
    giver_.GiveStatus(turn.path);
  }
  return true;
}

// A free turn at the tail, after giving out the head while the ring is full.
Turn& TurnRing::FreeTurn() {
  while (tail_ - head_ == turnCount_)
    GiveHead(true);
  std::unique_ptr<Turn[]>& chunk = chunks_[tail_ % turnCount_ / kTurnsPerChunk];
  if (chunk == nullptr)
    chunk.reset(new Turn[kTurnsPerChunk]);
  Turn& turn = TurnAt(tail_);
  turn.order = tail_;
  return turn;
}

// Wakes an idle scanner when a batch of files waits; the lock is held.
void TurnRing::WakeForFiles() {
  if (idleScanners_ == 0 || tail_ - nextToScan_ < kFilesPerWakeUp)
    return;
  wakePending_ = true;
  workReady_.notify_one();
}

// Adds the turn at the tail, waking an idle scanner for a batch of files
// unless one was woken and has not come yet; whether the head has
// something to give.
bool TurnRing::Publish() {
  ++tail_;
  if (++filesSinceWakeUp_ >= kFilesPerWakeUp && idleScanners_ > 0 && !wakePending_) {
    filesSinceWakeUp_ = 0;
    const std::lock_guard<std::mutex> guard(lock_);
    WakeForFiles();
  }
  return HeadIsReady();
}

// Whether the walk's thread waits for the turn at order, the head. It sets
// walkWaits_ before it looks at the head, and the scanner changes the turn
// before it looks at walkWaits_: one of them sees what the other did.
bool TurnRing::WalkWaitsFor(uint64_t order) const { return walkWaits_ && order == head_; }

// Wakes the walk's thread when it waits for the turn at order; the lock is
// not held.
void TurnRing::TellWalk(uint64_t order) {
  if (!WalkWaitsFor(order))
    return;
  const std::lock_guard<std::mutex> guard(lock_);
  headMoved_.notify_one();
}

void TurnRing::HandOutFile(const char* path) {
  Turn& turn = FreeTurn();
  turn.isFile = true;
  turn.state = TurnState::Waiting;
  turn.path.assign(path);
  if (!Publish())
    return;
  while (GiveHead(false)) {
  }
}

void TurnRing::HandOutEntry(const char* text) {
  Turn& turn = FreeTurn();
  turn.isFile = false;
  turn.state = TurnState::Done;
  turn.record.logEntries.assign(text);
  turn.record.logEntries.push_back('\0');
  Publish();
}

void TurnRing::GiveAll() {
  while (head_ != tail_)
    GiveHead(true);
}

void TurnRing::End() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    ending_ = true;
  }
  workReady_.notify_all();
}

Turn* TurnRing::TakeFile() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    // The head may have passed AccessLog turns that no scanner looked at,
    // and their slots may hold new turns since.
    if (nextToScan_ < head_)
      nextToScan_ = head_;
    while (nextToScan_ < tail_ && !TurnAt(nextToScan_).isFile)
      ++nextToScan_;
    if (nextToScan_ < tail_)
      break;
    if (ending_)
      return nullptr;
    ++idleScanners_;
    workReady_.wait_for(guard, kIdlePoll);
    --idleScanners_;
  }
  Turn& turn = TurnAt(nextToScan_++);
  turn.state = TurnState::Scanning;
  wakePending_ = false;
  WakeForFiles();
  return &turn;
}

// A grant for the bytes kept, when the record is not full and the turn is
// the head or the budget has room; the lock is held.
bool TurnRing::TakeGrant(Turn& turn) {
  if (turn.record.IsFull())
    return false;
  const size_t kept = turn.record.KeptBytes();
  const size_t grant = kept - turn.granted + std::max(kGrantBytes, kept / 2);
  if (turn.order != head_ && granted_ + grant > budget_)
    return false;
  turn.granted += grant;
  granted_ += grant;
  return true;
}

bool TurnRing::TryTakeRoom(Turn& turn) {
  const std::lock_guard<std::mutex> guard(lock_);
  giver_.LendSpares(turn.record);
  return TakeGrant(turn);
}

void TurnRing::WaitForRoom(Turn& turn) {
  std::unique_lock<std::mutex> guard(lock_);
  turn.state = TurnState::Full;
  if (WalkWaitsFor(turn.order))
    headMoved_.notify_one();
  ++fullScanners_;
  while (turn.record.KeptBytes() != 0 && !run_.IsStopRequested() && !TakeGrant(turn))
    drained_.wait_for(guard, kStopPoll);
  --fullScanners_;
  turn.state = TurnState::Scanning;
  if (run_.IsStopRequested()) {
    turn.record.hits.clear();
    turn.record.printed.clear();
  }
}

void TurnRing::ShowStatus(Turn& turn) {
  turn.record.statusShown = true;
  TellWalk(turn.order);
}

void TurnRing::EndScan(Turn& turn) {
  // Once done, the turn is the walk's, which may give it out and use it
  // again at once.
  const uint64_t order = turn.order;
  turn.state = TurnState::Done;
  TellWalk(order);
}
