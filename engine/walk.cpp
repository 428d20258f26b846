#include "walk.h"

#include <cstdio>
#include <cstring>

#include "access_log.h"
#include "file_type.h"
#include "files.h"
#include "location.h"
#include "paths.h"
#include "scanner.h"
#include "search_state.h"

namespace {

// What every level of one walk passes on unchanged.
struct WalkRequest {
  SearchOptions options;
  int typeCount;
  const char* const* types;
  const PreparedSearch& search;
};

// Formats folder, a separator unless folder already ends with one (a drive
// root «C:\» gets no second one), and tail; the length it needs.
int FormatJoined(char* out, size_t size, const char* folder, const char* tail) {
  if (EndsWithSeparator(folder))
    return std::snprintf(out, size, "%s%s", folder, tail);
  return std::snprintf(out, size, "%s%c%s", folder, kPathSeparator, tail);
}

bool FitsPathBuffer(int length) { return length >= 0 && length < kPathBufferSize; }

// Forms a child path in a kPathBufferSize buffer. One that does not fit goes
// to the AccessLog in full: a path is never cut, nor dropped silently.
bool JoinChildPath(char* path, const char* folder, const char* name) {
  if (FitsPathBuffer(FormatJoined(path, kPathBufferSize, folder, name)))
    return true;
  char unformed[2 * kPathBufferSize];
  FormatJoined(unformed, sizeof unformed, folder, name);
  AppendAccessLog(unformed);
  return false;
}

bool MatchesAnyType(const char* name, const WalkRequest& request) {
  for (int i = 0; i < request.typeCount; ++i)
    if (MatchFileType(name, request.types[i]) == 1)
      return true;
  return false;
}

void SearchFile(const char* path, const WalkRequest& request) {
  if (!MatchesAnyType(FileNameOfPath(path), request))
    return;
  ScanFile(request.search, path);
}

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

void WalkPath(const char* path, const WalkRequest& request, int depth);

// Walks each entry of the listing; false when a stop cut it short.
bool WalkEntries(const char* folder, ListingHandle listing, ListedEntry* entry,
                 const WalkRequest& request, int depth) {
  char child[kPathBufferSize];
  do {
    if (!IsDotEntry(entry->name) && JoinChildPath(child, folder, entry->name))
      WalkPath(child, request, depth + 1);
    if (IsStopRequested())
      return false;
  } while (NextListedEntry(listing, entry) == 0);
  return true;
}

void ListFolder(const char* folder, const WalkRequest& request, int depth) {
  char pattern[kPathBufferSize];
  // A folder too long for its listing pattern cannot be listed.
  if (!FitsPathBuffer(FormatJoined(pattern, sizeof pattern, folder, "*"))) {
    AppendAccessLog(folder);
    return;
  }
  ListedEntry entry;
  const ListingHandle listing = StartListing(pattern, &entry);
  if (listing == kNoListing) {
    // Nothing at all to list, as in an empty drive root, is no failure.
    if (GetLastErrorValue() != kErrorFileNotFound)
      AppendAccessLog(folder);
    return;
  }
  if (WalkEntries(folder, listing, &entry, request, depth) &&
      GetLastErrorValue() != kErrorNoMoreFiles)
    AppendAccessLog(folder);
  CloseListing(listing);
}

void WalkPath(const char* path, const WalkRequest& request, int depth) {
  if (IsStopRequested())
    return;
  bool isFolder = false;
  if (ReadPathAttributes(path, &isFolder) != 0) {
    AppendAccessLog(path);
    return;
  }
  if (!isFolder) {
    SearchFile(path, request);
    return;
  }
  // Without subfolders only the location's own folder is listed.
  if (depth != 0 && (request.options & MODE_SUBFOLDERS) == 0)
    return;
  ListFolder(path, request, depth);
}

}  // namespace

void WalkLocation(SearchOptions options, const char* path, int typeCount,
                  const char* const* types, const PreparedSearch& search) {
  const WalkRequest request{options, typeCount, types, search};
  WalkPath(path, request, 0);
}
