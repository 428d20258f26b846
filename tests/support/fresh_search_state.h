#pragma once

#include "scan/access_log.h"
#include "scan/search_state.h"

// The state that a search shares through globals (the stop flag, FoundAny,
// the AccessLog with LogFull, the excluded file), empty while a test runs
// and left empty after it, whatever the test set. A fixture holds one as a
// member; a test may hold one of its own.
class FreshSearchState {
 public:
  FreshSearchState() { Clear(); }
  ~FreshSearchState() { Clear(); }
  FreshSearchState(const FreshSearchState&) = delete;
  FreshSearchState& operator=(const FreshSearchState&) = delete;

 private:
  static void Clear() {
    StopRequested.store(0);
    FoundAny.store(0);
    ResetAccessLog();
    SetExcludedFile(nullptr);
  }
};
