/*
 * Keeps the search's shared stop and found flags, and one excluded file that is recognised by its
 * identity, not by its path text.
 */
#include "search_state.h"

std::atomic<int> StopRequested{0};
std::atomic<int> FoundAny{0};

namespace {

bool HasExcludedFile = false;
FileIdentity ExcludedFile;

}  // namespace

void SetExcludedFile(const FileIdentity* identity) {
  HasExcludedFile = identity != nullptr;
  if (identity != nullptr)
    ExcludedFile = *identity;
}

bool IsExcludedFile(const char* path) {
  FileIdentity identity;
  return HasExcludedFile && ReadPathIdentity(path, &identity) == 0 && identity == ExcludedFile;
}
