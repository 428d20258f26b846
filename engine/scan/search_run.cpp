/*
 * Copies the excluded file's identity into the run; nullptr only clears the flag.
 */
#include "scan/search_run.h"

void SearchRun::SetExcludedFile(const FileIdentity* identity) {
  hasExcludedFile_ = identity != nullptr;
  if (identity != nullptr)
    excludedFile_ = *identity;
}
