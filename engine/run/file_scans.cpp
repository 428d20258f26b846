/*
 * Routes each file and log path to the scan pool, or straight to the scanner and log on this
 * thread whenever pool_ is null.
 */
#include "run/file_scans.h"

FileScans::FileScans(const PreparedSearch& search, SearchRun& run, int threads)
    : search_(search), run_(run) {
  // The pool hands &search back to ScanOnPool as a void pointer, so its type must match the cast
  // there.
  if (threads > 1)
    pool_ = StartScanPool(threads, ScanOnPool, &search, run);
}

void FileScans::ScanOnPool(const void* search, const char* path, const ScanReports& reports) {
  ScanFile(*static_cast<const PreparedSearch*>(search), path, reports);
}

void FileScans::VisitFile(const char* path) {
  if (pool_ != nullptr)
    ScanInPool(pool_, path);
  else
    ScanFile(search_, path, run_);
}

void FileScans::LogPath(const char* path) {
  if (pool_ != nullptr)
    LogInPool(pool_, path);
  else
    run_.log.Append(path);
}

bool FileScans::FreeDescriptors() {
  if (pool_ == nullptr || IsPoolEmpty(pool_))
    return false;
  ::GivePending(pool_);
  return true;
}

// The :: is needed because this member's name hides the pool's function.
void FileScans::GivePending() {
  if (pool_ != nullptr)
    ::GivePending(pool_);
}

void FileScans::Finish() {
  if (pool_ != nullptr)
    FinishScanPool(pool_);
  // A later call then works on this thread instead of using the ended pool.
  pool_ = nullptr;
}
