#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include <atomic>

#include "scan/hit_sink.h"

// The hits of one search, kept compactly for the results list: each file's
// path is copied once, and a hit is a fixed record that points at it.
//
// One writer (the search worker) appends while readers (the UI thread)
// look at the rows appended so far. Records and paths never move once
// written, and the count is published with release order after the record:
// a reader that loads the count with acquire order sees every row below it
// complete, with no lock.

struct StoredHit {
  const char* fullPath;  // shared by the hits of one file
  int64_t lineNumber;
  int64_t previewOffset;
  uint32_t nameOffset;  // the display name starts at fullPath + nameOffset
  // How the search read the file, so that its lines are shown the same way.
  FileEncoding encoding;
  uint8_t markSize;
};

class HitStore {
 public:
  // At most maxRows hits are kept (the list view counts its rows in an int).
  explicit HitStore(size_t maxRows = kDefaultMaxRows);
  ~HitStore();
  HitStore(const HitStore&) = delete;
  HitStore& operator=(const HitStore&) = delete;

  static constexpr size_t kDefaultMaxRows = size_t{1} << 27;

  // Writer. false, storing nothing, when the rows or the memory run out.
  bool Add(const Hit& hit);

  // Readers. Rows below Count() stay as they are until Clear.
  size_t Count() const { return count_.load(std::memory_order_acquire); }
  // The files that the stored hits lie in, each counted once per run of
  // hits in it.
  size_t FileCount() const { return fileCount_.load(std::memory_order_acquire); }
  const StoredHit& Row(size_t index) const;
  const char* DisplayName(const StoredHit& hit) const { return hit.fullPath + hit.nameOffset; }
  static DetectedEncoding Encoding(const StoredHit& hit) { return {hit.encoding, hit.markSize}; }

  // Frees every row and path. Only while no writer appends and no reader
  // holds a row.
  void Clear();

 private:
  static constexpr size_t kChunkRows = size_t{1} << 15;  // 1 MiB of records
  static constexpr size_t kTextBlockSize = size_t{1} << 20;

  const char* InternPath(const char* fullPath);

  size_t maxRows_;
  StoredHit** chunks_;  // maxRows_ / kChunkRows + 1 slots
  size_t chunkSlots_;
  // The writer's own: the blocks that hold the paths, and the last path.
  char** textBlocks_ = nullptr;
  size_t textBlockCount_ = 0;
  size_t textBlockCapacity_ = 0;
  size_t textUsed_ = kTextBlockSize;  // in the last block
  const char* lastPath_ = nullptr;
  std::atomic<size_t> count_{0};
  std::atomic<size_t> fileCount_{0};
};

// The path being searched, from the worker to the UI thread's status line.
class SearchProgress {
 public:
  static constexpr size_t kPathSize = 260;

  void SetPath(const char* path);
  // The last path set, cut to the buffer; empty when none.
  void CopyPath(char (&path)[kPathSize]) const;
  void Clear() { SetPath(""); }

 private:
  mutable std::mutex mutex_;
  char path_[kPathSize] = "";
};
