#pragma once

#include <cstdint>

// One matching line. The texts are lent: displayName lies inside fullPath,
// which belongs to the caller; a sink that keeps them copies them.
struct Hit {
  const char* displayName;  // the file name of the path
  int64_t lineNumber;       // counting from 1
  const char* fullPath;     // the path exactly as passed to the scanner
  int64_t previewOffset;    // start of the line two above the hit; 0 on lines 1 and 2
};

// Where the scanners report. The search job binds one for its whole run.
struct HitSink {
  virtual void AddHit(const Hit& hit) = 0;
  // The path about to be searched.
  virtual void ShowSearchStatus(const char* path) = 0;

 protected:
  ~HitSink() = default;
};

// The sink of the running search; the scanners report to it.
extern HitSink* ActiveHitSink;
