/*
 * Keeps the stop flag, the hit flag and the excluded file as globals, shared by whatever searches
 * use them.
 */
#include "scan/search_state.h"

std::atomic<int> StopRequested{0};
std::atomic<int> FoundAny{0};

namespace {

bool HasExcludedFile = false;
FileIdentity ExcludedIdentity;

}  // namespace

void SetExcludedFile(const FileIdentity* identity) {
  // With nullptr the old identity stays stored, but ExcludedFile no longer returns it.
  HasExcludedFile = identity != nullptr;
  if (identity != nullptr)
    ExcludedIdentity = *identity;
}

const FileIdentity* ExcludedFile() { return HasExcludedFile ? &ExcludedIdentity : nullptr; }
