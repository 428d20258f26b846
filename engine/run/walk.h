#pragma once

#include "text/search_options.h"

// What a walk hands out, in walk order: the files to search and the paths
// for the AccessLog. It asks the visitor whether to go on.
struct WalkVisitor {
  // A file whose name has one of the file types.
  virtual void VisitFile(const char* path) = 0;
  // A path that could not be examined, listed or formed, or a special file
  // named as the location.
  virtual void LogPath(const char* path) = 0;
  // A stop ends the walk before the next entry.
  virtual bool IsStopRequested() const = 0;
  // A folder's listing found the process out of file descriptors: true when
  // the visitor closed files of its own since, so that the listing is
  // tried again.
  virtual bool FreeDescriptors() { return false; }

 protected:
  ~WalkVisitor() = default;
};

// Walks one normalised location: a file whose name matches one of the
// file-type patterns, or a folder listed depth first (below its own level
// only with MODE_SUBFOLDERS), handing each file that matches and each path
// that cannot be examined or listed to visitor. A listing that memory ran
// out for throws std::bad_alloc.
void WalkLocation(SearchOptions options, const char* path, int typeCount, const char* const* types,
                  WalkVisitor& visitor);
