#pragma once

#include "scan_pool.h"
#include "search_options.h"

// Searches one normalised location: a file whose name matches one of the
// file-type patterns, or a folder listed depth first (below its own level
// only with MODE_SUBFOLDERS). Paths that cannot be examined or listed go to
// the AccessLog. Each file is scanned on this thread, or handed to pool in
// walk order when there is one.
void WalkLocation(SearchOptions options, const char* path, int typeCount,
                  const char* const* types, int stringCount, const char* const* strings,
                  const char* const* kindMaps, ScanPool* pool = nullptr);
