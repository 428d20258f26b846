#pragma once

#include "run/scan_pool.h"
#include "run/walk.h"
#include "scan/scanner.h"
#include "scan/search_run.h"

// The walk's visitor of a search: scans each file handed out with the
// search's prepared scanner for run, on a scan pool, which gives the
// reports in walk order, or on this thread; a path for the AccessLog goes
// behind the files handed out before it.
class FileScans final : public WalkVisitor {
 public:
  // threads above 1 ask for a pool; without one the files are scanned on
  // this thread.
  FileScans(const PreparedSearch& search, SearchRun& run, int threads);
  FileScans(const FileScans&) = delete;
  FileScans& operator=(const FileScans&) = delete;

  void VisitFile(const char* path) override;
  void LogPath(const char* path) override;
  bool IsStopRequested() const override { return run_.IsStopRequested(); }
  // Gives what is pending, which leaves no scanner a file open.
  bool FreeDescriptors() override;

  // Waits for the files handed out to give what they reported: an entry of
  // this thread goes straight to the log then, even after a stop.
  void GivePending();
  // Gives what is pending and ends the pool; call once, after the walk.
  void Finish();

 private:
  // Scans a file on a scanner thread of the pool.
  static void ScanOnPool(const void* search, const char* path, const ScanReports& reports);

  const PreparedSearch& search_;
  SearchRun& run_;
  ScanPool* pool_ = nullptr;
};
