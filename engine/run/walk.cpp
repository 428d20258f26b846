#include "run/walk.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "input/file_type.h"
#include "platform/files.h"
#include "input/location.h"
#include "platform/paths.h"

namespace {

// What every level of one walk passes on unchanged.
struct WalkRequest {
  SearchOptions options;
  const FileTypeRules& types;
  WalkVisitor& visitor;
};

// Formats folder, a separator unless folder already ends with one (a drive
// root «C:\» gets no second one), and tail; the length it needs.
int FormatJoined(char* out, size_t size, const char* folder, const char* tail) {
  if (EndsWithSeparator(folder))
    return std::snprintf(out, size, "%s%s", folder, tail);
  return std::snprintf(out, size, "%s%c%s", folder, kPathSeparator, tail);
}

bool FitsPathBuffer(int length) { return length >= 0 && length < kPathBufferSize; }

// The paths of a folder's entries, formed in one buffer: the folder and its
// separator once, then each name in turn behind them.
struct ChildPath {
  const char* folder;
  char text[kPathBufferSize];
  size_t folderLength;  // with the separator
};

// Puts the folder and its separator in place, followed by "*": the pattern
// that lists the folder. False when that does not fit.
bool StartChildPaths(ChildPath* child, const char* folder) {
  child->folder = folder;
  const int length = FormatJoined(child->text, sizeof child->text, folder, "*");
  if (!FitsPathBuffer(length))
    return false;
  child->folderLength = static_cast<size_t>(length) - 1;
  return true;
}

// Forms the path of the entry name. One that does not fit goes to the
// AccessLog in full: a path is never cut, nor dropped silently.
bool JoinChildPath(ChildPath* child, const char* name, const WalkRequest& request) {
  const size_t nameLength = std::strlen(name);
  if (child->folderLength + nameLength < sizeof child->text) {
    std::memcpy(child->text + child->folderLength, name, nameLength + 1);
    return true;
  }
  char unformed[2 * kPathBufferSize];
  FormatJoined(unformed, sizeof unformed, child->folder, name);
  request.visitor.LogPath(unformed);
  return false;
}

// Hands out the file at path, whose name is its last part, when the name has
// one of the file types.
void SearchFile(const char* path, const char* name, const WalkRequest& request) {
  if (request.types.TakesFile(name))
    request.visitor.VisitFile(path);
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

// A regular file by its listing, whose attributes were read with it.
void WalkListedFile(const char* path, const char* name, const WalkRequest& request) {
  if (!request.visitor.IsStopRequested())
    SearchFile(path, name, request);
}

// Walks each entry of the listing; false when a stop cut it short. A name
// without a Shift-JIS form is logged: its path would name another file.
bool WalkEntries(ChildPath* child, ListingHandle listing, ListedEntry* entry,
                 const WalkRequest& request, int depth, const FolderChain* chain) {
  do {
    if (!IsDotEntry(entry->name) && JoinChildPath(child, entry->name, request)) {
      if (entry->nameLost)
        request.visitor.LogPath(child->text);
      else if (entry->regularFile)
        WalkListedFile(child->text, entry->name, request);
      else
        WalkPath(child->text, request, depth + 1, chain);
    }
    if (request.visitor.IsStopRequested())
      return false;
  } while (NextListedEntry(listing, entry) == 0);
  return true;
}

// After the last entry: a listing cut short is logged, unless memory ran
// out for it.
void EndListing(const char* folder, const WalkRequest& request) {
  const uint32_t error = GetLastErrorValue();
  if (error == kErrorNotEnoughMemory)
    throw std::bad_alloc();
  if (error != kErrorNoMoreFiles)
    request.visitor.LogPath(folder);
}

void ListFolder(const char* folder, const WalkRequest& request, int depth,
                const FolderChain* chain) {
  ChildPath child;
  // A folder too long for its listing pattern cannot be listed.
  if (!StartChildPaths(&child, folder)) {
    request.visitor.LogPath(folder);
    return;
  }
  ListedEntry entry;
  ListingHandle listing = StartListing(child.text, &entry);
  while (listing == kNoListing && GetLastErrorValue() == kErrorTooManyOpenFiles &&
         request.visitor.FreeDescriptors())
    listing = StartListing(child.text, &entry);
  // A folder is no less accessible for the memory that its listing wanted.
  if (listing == kNoListing && GetLastErrorValue() == kErrorNotEnoughMemory)
    throw std::bad_alloc();
  if (listing == kNoListing) {
    // Nothing at all to list, as in an empty drive root, is no failure.
    if (GetLastErrorValue() != kErrorFileNotFound)
      request.visitor.LogPath(folder);
    return;
  }
  try {
    if (WalkEntries(&child, listing, &entry, request, depth, chain))
      EndListing(folder, request);
  } catch (...) {
    CloseListing(listing);  // memory ran out: the walk ends
    throw;
  }
  CloseListing(listing);
}

// A FIFO, socket or device is never read: one met in a folder is passed
// over, as grep -r does; one named as the location was asked for, so the
// user learns that it was not searched.
void PassSpecialFile(const char* path, const WalkRequest& request, int depth) {
  if (depth == 0 && request.types.TakesFile(FileNameOfPath(path)))
    request.visitor.LogPath(path);
}

void WalkPath(const char* path, const WalkRequest& request, int depth, const FolderChain* outer) {
  if (request.visitor.IsStopRequested())
    return;
  PathAttributes attributes;
  if (ReadPathAttributes(path, &attributes) != 0) {
    request.visitor.LogPath(path);
    return;
  }
  if (attributes.kind == PathKind::File) {
    SearchFile(path, FileNameOfPath(path), request);
    return;
  }
  if (attributes.kind == PathKind::Special) {
    PassSpecialFile(path, request, depth);
    return;
  }
  // Without subfolders only the location's own folder is listed; a folder
  // that the file types leave out is not entered, unless it is the
  // location itself.
  if (depth != 0 && ((request.options & MODE_SUBFOLDERS) == 0 ||
                     !request.types.EntersFolder(FileNameOfPath(path))))
    return;
  // A link back to a folder that is being walked would walk it again and
  // again, to the length of a path.
  if (IsOnChain(outer, attributes.identity)) {
    request.visitor.LogPath(path);
    return;
  }
  const FolderChain chain{attributes.identity, outer};
  ListFolder(path, request, depth, &chain);
}

}  // namespace

void WalkLocation(SearchOptions options, const char* path, int typeCount, const char* const* types,
                  WalkVisitor& visitor) {
  const FileTypeRules rules(typeCount, types);
  const WalkRequest request{options, rules, visitor};
  WalkPath(path, request, 0, nullptr);
}
