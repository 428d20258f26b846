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

// The folders on the path being walked, innermost first. Each link lives in
// the frame of its level, so the chain is no deeper than a path buffer.
struct FolderChain {
  FileIdentity identity;
  const FolderChain* outer;
};

bool IsOnChain(const FolderChain* chain, const FileIdentity& identity) {
  for (; chain != nullptr; chain = chain->outer)
    if (chain->identity == identity)
      return true;
  return false;
}

void WalkPath(const char* path, const WalkRequest& request, int depth, const FolderChain* outer);

// Walks each entry of the listing; false when a stop cut it short. A name
// without a Shift-JIS form is logged: its path would name another file.
bool WalkEntries(const char* folder, ListingHandle listing, ListedEntry* entry,
                 const WalkRequest& request, int depth, const FolderChain* chain) {
  char child[kPathBufferSize];
  do {
    if (!IsDotEntry(entry->name) && JoinChildPath(child, folder, entry->name)) {
      if (entry->nameLost)
        AppendAccessLog(child);
      else
        WalkPath(child, request, depth + 1, chain);
    }
    if (IsStopRequested())
      return false;
  } while (NextListedEntry(listing, entry) == 0);
  return true;
}

void ListFolder(const char* folder, const WalkRequest& request, int depth,
                const FolderChain* chain) {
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
  if (WalkEntries(folder, listing, &entry, request, depth, chain) &&
      GetLastErrorValue() != kErrorNoMoreFiles)
    AppendAccessLog(folder);
  CloseListing(listing);
}

// A FIFO, socket or device is never read: one met in a folder is passed
// over, as grep -r does; one named as the location was asked for, so the
// user learns that it was not searched.
void PassSpecialFile(const char* path, const WalkRequest& request, int depth) {
  if (depth == 0 && MatchesAnyType(FileNameOfPath(path), request))
    AppendAccessLog(path);
}

void WalkPath(const char* path, const WalkRequest& request, int depth, const FolderChain* outer) {
  if (IsStopRequested())
    return;
  PathAttributes attributes;
  if (ReadPathAttributes(path, &attributes) != 0) {
    AppendAccessLog(path);
    return;
  }
  if (attributes.kind == PathKind::File) {
    SearchFile(path, request);
    return;
  }
  if (attributes.kind == PathKind::Special) {
    PassSpecialFile(path, request, depth);
    return;
  }
  // Without subfolders only the location's own folder is listed.
  if (depth != 0 && (request.options & MODE_SUBFOLDERS) == 0)
    return;
  // A link back to a folder that is being walked would walk it again and
  // again, to the length of a path.
  if (IsOnChain(outer, attributes.identity)) {
    AppendAccessLog(path);
    return;
  }
  const FolderChain chain{attributes.identity, outer};
  ListFolder(path, request, depth, &chain);
}

}  // namespace

void WalkLocation(SearchOptions options, const char* path, int typeCount,
                  const char* const* types, const PreparedSearch& search) {
  const WalkRequest request{options, typeCount, types, search};
  WalkPath(path, request, 0, nullptr);
}
