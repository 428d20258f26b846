/*
 * Keeps what a scan reports in vectors that a test can compare and print afterwards. The texts are
 * copied into strings, so a recorded hit does not depend on the scanner's buffers.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "scan/hit_sink.h"

// A hit as a test keeps it.
struct RecordedHit {
  std::string displayName;
  int64_t lineNumber;
  std::string fullPath;
  int64_t previewOffset;

  // The encoding a hit may carry is not recorded, so hits that differ only in it are equal.
  bool operator==(const RecordedHit& other) const {
    return displayName == other.displayName && lineNumber == other.lineNumber &&
           fullPath == other.fullPath && previewOffset == other.previewOffset;
  }
};

inline std::ostream& operator<<(std::ostream& out, const RecordedHit& hit) {
  return out << hit.displayName << ':' << hit.lineNumber << ':' << hit.fullPath << '@'
             << hit.previewOffset;
}

// Records every hit and status.
class RecordingSink : public HitSink {
 public:
  // Declaring the deleted copy constructor suppresses the implicit default one, so it is asked for
  // here.
  RecordingSink() = default;
  RecordingSink(const RecordingSink&) = delete;
  RecordingSink& operator=(const RecordingSink&) = delete;

  void AddHit(const Hit& hit) override {
    hits.push_back({hit.displayName, hit.lineNumber, hit.fullPath, hit.previewOffset});
    // The hit is stored first, so the callback already finds it in hits.
    if (onHit)
      onHit(hits.back());
  }
  void ShowSearchStatus(const char* path) override { statuses.emplace_back(path); }

  // The line numbers of the hits, in order; the fixtures' files are short.
  std::vector<int32_t> Lines() const {
    std::vector<int32_t> lines;
    for (const RecordedHit& hit : hits)
      lines.push_back(static_cast<int32_t>(hit.lineNumber));
    return lines;
  }

  std::vector<RecordedHit> hits;
  std::vector<std::string> statuses;
  std::function<void(const RecordedHit&)> onHit;
};
