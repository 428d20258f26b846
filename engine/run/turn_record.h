#pragma once

// What the scan of one file of the pool reported, kept in the file's turn
// until the walk's thread gives it out in walk order, and the giving out.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "scan/search_run.h"
#include "text/file_encoding.h"

// What a record keeps at most before it must be given out.
constexpr size_t kHitsPerTurn = 4096;
constexpr size_t kPrintedPerTurn = 256 * 1024;

struct KeptHit {
  int64_t lineNumber;
  int64_t previewOffset;
};

// The status, hits and AccessLog entries of one file's scan. The scanner
// thread of the file writes it, the walk's thread gives it out and empties
// it; the ring's turn states say whose it is.
struct TurnRecord {
  std::atomic<bool> statusShown{false};  // the scan showed the path
  bool statusGiven = false;              // the sink was shown it
  std::vector<KeptHit> hits;
  DetectedEncoding encoding{FileEncoding::ShiftJis, 0};  // of the file the hits lie in
  std::string printed;       // the hits as a printer of the sink made them
  int64_t changedLine = -1;  // the first whose text is not the line that matched
  std::string logEntries;    // each entry followed by its NUL

  // The bytes of hits and printed text kept, which the pool's budget bounds.
  size_t KeptBytes() const { return hits.size() * sizeof(KeptHit) + printed.size(); }
  bool IsFull() const { return hits.size() >= kHitsPerTurn || printed.size() >= kPrintedPerTurn; }
};

// A record whose memory is larger than kRetainedBytes leaves its turn when
// it is given out, so that the ring does not hold the largest record of
// each turn. Up to kSparesPerThread of them are kept for the next records
// that grow so far: freeing a large record and growing the next one for
// every file makes the allocator give pages back to the system and take
// them again, and each of those calls holds up the page faults of every
// thread.
constexpr size_t kRetainedBytes = 4096;
constexpr size_t kSparesPerThread = 1;

template <typename Kept>
size_t MemoryOf(const Kept& kept) {
  return kept.capacity() * sizeof kept[0];
}

// Large memory that left the records, for the records that grow large next.
template <typename Kept>
class Spares {
 public:
  void Limit(size_t count) {
    limit_ = count;
    spares_.reserve(count);
  }

  // Empties kept; large memory is kept as a spare or given back.
  void Empty(Kept& kept) {
    kept.clear();
    if (MemoryOf(kept) <= kRetainedBytes)
      return;
    {
      const std::lock_guard<std::mutex> guard(lock_);
      if (spares_.size() < limit_) {
        spares_.emplace_back();
        spares_.back().swap(kept);
        return;
      }
    }
    Kept().swap(kept);
  }

  // Gives kept a spare's memory when it has grown beyond kRetainedBytes and
  // the spare's is larger than its own.
  void Lend(Kept& kept) {
    if (MemoryOf(kept) <= kRetainedBytes)
      return;
    const std::lock_guard<std::mutex> guard(lock_);
    if (spares_.empty() || MemoryOf(spares_.back()) <= MemoryOf(kept))
      return;
    Kept& spare = spares_.back();
    spare.assign(kept.begin(), kept.end());
    spare.swap(kept);
    Kept().swap(spare);
    spares_.pop_back();
  }

 private:
  std::mutex lock_;
  std::vector<Kept> spares_;
  size_t limit_ = 0;
};

// On the walk's thread: gives the records to the run's sink and AccessLog
// in walk order. Once it has seen the run's stop it gives nothing more, as
// one thread scanning every file in turn would not have come to it.
class RecordGiver {
 public:
  // For a pool of threads scanner threads.
  RecordGiver(SearchRun& run, int threads);

  // Whether the stop was seen; from then on nothing more is given out.
  bool SeesStop();

  // The record's path while its scan runs, which the ring marked given.
  void GiveStatus(const std::string& path);
  // Gives out a done record, a file's or an AccessLog entry of the walk's
  // thread, and empties it for the turn's next file.
  void GiveRecord(const std::string& path, bool isFile, TurnRecord& record);

  // Takes the hits so far out of a full record that the walk waits for;
  // the ring's lock is held, as the scanner writes the record again once
  // the ring lets it. GiveTaken gives them out with the record's status.
  void TakeHits(TurnRecord& record);
  void GiveTaken(const std::string& path, TurnRecord& record);

  // Gives a record that grows large a spare's memory (any thread).
  void LendSpares(TurnRecord& record);

  // Sets the run's FoundAny by what the sink was given, which a stop may
  // have made less than what the scans found.
  void SetFound();

 private:
  void GiveHits(const std::string& path, TurnRecord& record, const std::vector<KeptHit>& hits,
                DetectedEncoding encoding, const std::string& printed, int64_t changedLine);
  void GiveLogEntries(const std::string& entries);
  void GaveHit();

  SearchRun& run_;
  HitSink* sink_;
  Spares<std::vector<KeptHit>> spareHits_;
  Spares<std::string> spareTexts_;
  // What was taken out of a full record. They keep their memory, which goes
  // back to the record at its next taking.
  std::vector<KeptHit> taken_;
  std::string takenText_;
  DetectedEncoding takenEncoding_{FileEncoding::ShiftJis, 0};
  bool dropping_ = false;
  bool gaveHit_ = false;
  bool foundBefore_;
};
