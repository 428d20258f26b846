/*
 * Hands what scanners recorded to the run's sink and log. A done record goes out whole through
 * GiveRecord, which then empties it; a full one goes in two steps, TakeHits under the ring's lock
 * and GiveTaken after its release. SetFound comes last, once gaveHit_ is final.
 */
#include "run/turn_record.h"

#include "platform/paths.h"

RecordGiver::RecordGiver(SearchRun& run, int threads)
    : run_(run), sink_(run.sink), foundBefore_(run.FoundAny.load(std::memory_order_relaxed) != 0) {
  spareHits_.Limit(static_cast<size_t>(threads) * kSparesPerThread);
  spareTexts_.Limit(static_cast<size_t>(threads) * kSparesPerThread);
}

bool RecordGiver::SeesStop() {
  // Latched: a stop once seen stays seen, so nothing later slips out.
  dropping_ = dropping_ || run_.IsStopRequested();
  return dropping_;
}

void RecordGiver::GaveHit() {
  gaveHit_ = true;
  run_.NoteFound();
}

// Gives the sink hits of a record, kept or printed, its path shown first;
// encoding is how its file was read.
void RecordGiver::GiveHits(const std::string& path, TurnRecord& record,
                           const std::vector<KeptHit>& hits, DetectedEncoding encoding,
                           const std::string& printed, int64_t changedLine) {
  // The ring or an earlier taking may have shown the path already; statusGiven prevents a second
  // showing.
  if (record.statusShown && !record.statusGiven && !SeesStop()) {
    sink_->ShowSearchStatus(path.c_str());
    record.statusGiven = true;
  }
  const char* fullPath = path.c_str();
  if (!hits.empty()) {
    const char* name = FileNameOfPath(fullPath);
    for (const KeptHit& kept : hits) {
      if (SeesStop())
        return;
      sink_->AddHit(Hit{name, static_cast<decltype(Hit::lineNumber)>(kept.lineNumber), fullPath,
                        kept.previewOffset, encoding});
      GaveHit();
    }
  }
  // A changed line is passed on even without printed text, but only text counts as a hit.
  if (printed.empty() && changedLine < 0)
    return;
  sink_->AddPrintedHits(fullPath, printed, changedLine);
  if (!printed.empty())
    GaveHit();
}

void RecordGiver::GiveLogEntries(const std::string& entries) {
  // For "a\0b\0" at goes 0, 2, 4 and ends. Without the final NUL, npos + 1 would wrap to 0 and
  // loop forever.
  for (size_t at = 0; at < entries.size(); at = entries.find('\0', at) + 1)
    run_.log.Append(entries.c_str() + at);
}

void RecordGiver::GiveStatus(const std::string& path) {
  if (!SeesStop())
    sink_->ShowSearchStatus(path.c_str());
}

void RecordGiver::GiveRecord(const std::string& path, bool isFile, TurnRecord& record) {
  if (!SeesStop()) {
    if (isFile)
      GiveHits(path, record, record.hits, record.encoding, record.printed, record.changedLine);
    if (!SeesStop())
      GiveLogEntries(record.logEntries);
  }
  // Emptied after a stop too, as the turn is used again.
  spareHits_.Empty(record.hits);
  spareTexts_.Empty(record.printed);
  record.changedLine = -1;
  record.logEntries.clear();
  record.statusShown = false;
  record.statusGiven = false;
}

void RecordGiver::TakeHits(TurnRecord& record) {
  // The record gets back the buffers cleared by the last GiveTaken; its KeptBytes of 0 releases
  // the scanner in WaitForRoom.
  taken_.swap(record.hits);
  takenText_.swap(record.printed);
  takenEncoding_ = record.encoding;  // the scanner goes on writing it
}

void RecordGiver::GiveTaken(const std::string& path, TurnRecord& record) {
  // The -1 leaves changedLine in the record, for GiveRecord to report once.
  if (!SeesStop())
    GiveHits(path, record, taken_, takenEncoding_, takenText_, -1);
  taken_.clear();
  takenText_.clear();
}

void RecordGiver::LendSpares(TurnRecord& record) {
  spareHits_.Lend(record.hits);
  spareTexts_.Lend(record.printed);
}

void RecordGiver::SetFound() {
  // Hits that a stop dropped do not count as found.
  run_.FoundAny.store(foundBefore_ || gaveHit_ ? 1 : 0, std::memory_order_relaxed);
}
