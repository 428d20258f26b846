#pragma once

// The ordered ring of the scan pool. Each file handed out is a turn in the
// ring, in walk order. A scanner thread takes the oldest turn not yet taken
// and records into it what the scan reports. The walk's thread gives out
// the oldest turn (the head) when it is done; a head whose hits fill their
// record is given out so far and its scanner goes on, so a file with any
// number of hits needs no more memory than one record. An AccessLog entry
// of the walk's thread is a turn of its own.
//
// The ring is deep, so that the walk and the other scanners run far ahead
// of a large file at the head. What the turns behind the head keep is
// bounded by bytes for all of them together: a turn takes its room from
// the ring's budget in grants as its hits come, and a scanner that finds
// the budget spent waits until its turn is the head or room is given back.
// The head takes its room whatever is left, so that it never waits for the
// others; a turn without hits costs its path only.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "run/turn_record.h"
#include "scan/search_run.h"

enum class TurnState { Waiting, Scanning, Full, Done };

struct Turn {
  bool isFile = false;  // else an AccessLog entry of the walk's thread
  uint64_t order = 0;   // its place in the walk
  std::string path;
  std::atomic<TurnState> state{TurnState::Waiting};
  size_t granted = 0;  // the bytes of the budget it holds
  TurnRecord record;
};

// The walk's thread hands out turns and gives them out through its
// RecordGiver; the scanner threads take them, record into them and end
// them.
class TurnRing {
 public:
  // For threads scanner threads of run.
  TurnRing(int threads, const SearchRun& run, RecordGiver& giver);
  TurnRing(const TurnRing&) = delete;
  TurnRing& operator=(const TurnRing&) = delete;

  // The walk's thread.

  // Whether every turn handed out has been given out.
  bool IsEmpty() const { return head_ == tail_; }
  // Hands out a file, and gives out what the turns before it have to give.
  // Waits while the ring is full: the walk runs far ahead of a slow file,
  // while what the pending turns keep stays within a few megabytes.
  void HandOutFile(const char* path);
  // Hands out an AccessLog entry, given in its turn after the files before.
  void HandOutEntry(const char* text);
  // Waits for every turn handed out and gives it out.
  void GiveAll();
  // Tells the scanners that nothing more comes; call when the ring is empty.
  void End();

  // The scanner threads.

  // The next file to scan, or nullptr when the ring ends.
  Turn* TakeFile();
  // Takes room for the turn's record, whose kept bytes outgrew its grants
  // or fill it; false when there is none.
  bool TryTakeRoom(Turn& turn);
  // When there was none: waits until the walk's thread has given the record
  // out so far, which it does when the turn is the head, until there is
  // room, or until a stop, which drops the rest of the file's text.
  void WaitForRoom(Turn& turn);
  // The scan of the turn showed its path.
  void ShowStatus(Turn& turn);
  // The scan of the turn ended; the turn is the walk's again.
  void EndScan(Turn& turn);

 private:
  Turn& TurnAt(uint64_t index);
  void ReturnGrants(Turn& turn);
  void TellFullScanners();
  void DrainHead(Turn& turn, std::unique_lock<std::mutex>& guard);
  void GiveDoneTurns(std::unique_lock<std::mutex>& guard);
  bool HeadIsReady();
  bool GiveHead(bool wait);
  Turn& FreeTurn();
  void WakeForFiles();
  bool Publish();
  bool WalkWaitsFor(uint64_t order) const;
  void TellWalk(uint64_t order);
  bool TakeGrant(Turn& turn);

  const SearchRun& run_;
  RecordGiver& giver_;

  std::mutex lock_;
  std::condition_variable workReady_;  // a file to scan, or the end
  std::condition_variable headMoved_;  // a turn is full or done
  std::condition_variable drained_;    // a full turn was given out so far
  // The ring: turnCount_ turns in chunks of kTurnsPerChunk. The walk's
  // thread makes a chunk before it hands out its first turn.
  std::vector<std::unique_ptr<Turn[]>> chunks_;
  size_t turnCount_;
  // The walk's thread alone moves head_, the oldest turn not given out
  // (with the lock held), and tail_, the next free turn; the others read
  // them. A scanner takes the turn at nextToScan_, the oldest that none
  // took, with the lock held.
  std::atomic<uint64_t> head_{0};
  uint64_t nextToScan_ = 0;
  std::atomic<uint64_t> tail_{0};
  size_t budget_;       // for the grants of all turns
  size_t granted_ = 0;  // above the budget by the head's only
  bool ending_ = false;
  // Who waits, so that nobody is woken in vain: a wake-up per file costs
  // more than a small file's scan. A scanner that ends a file or shows its
  // path takes the lock only when the walk's thread waits for that turn.
  std::atomic<bool> walkWaits_{false};
  std::atomic<int> idleScanners_{0};
  // A scanner was woken for files and none has taken one since.
  std::atomic<bool> wakePending_{false};
  int fullScanners_ = 0;
  uint64_t filesSinceWakeUp_ = 0;  // the walk's thread's
};
