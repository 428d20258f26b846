#pragma once

#include <atomic>

#include "platform/files.h"

// Flags shared by the UI thread and the search worker; each has one writer.
// Relaxed atomics: a polled plain int may be cached and never see the stop.

// Written by the UI thread, read by the walk and the scanners.
extern std::atomic<int> StopRequested;
// Set by the scanners at a hit (NoteFound), reset by the search job.
extern std::atomic<int> FoundAny;

inline bool IsStopRequested() { return StopRequested.load(std::memory_order_relaxed) != 0; }

// Sets FoundAny. Only the first hit stores: a store on every hit would take
// the flag's cache line, and StopRequested's, from the other scanner
// threads each time.
inline void NoteFound() {
  if (FoundAny.load(std::memory_order_relaxed) == 0)
    FoundAny.store(1, std::memory_order_relaxed);
}

// One file that no search reads, such as the file that kestrine-grep writes
// its hits to: set before the search starts, nullptr for none.
void SetExcludedFile(const FileIdentity* identity);

// The excluded file, or nullptr for none.
const FileIdentity* ExcludedFile();
