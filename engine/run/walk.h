#pragma once

#include "run/scan_pool.h"
#include "scan/scanner.h"
#include "text/search_options.h"

// Searches one normalised location: a file whose name matches one of the
// file-type patterns, or a folder listed depth first (below its own level
// only with MODE_SUBFOLDERS). Paths that cannot be examined or listed go to
// the AccessLog. Each file is scanned by the search's prepared scanner, on
// this thread or, when there is a pool, handed to it in walk order.
void WalkLocation(SearchOptions options, const char* path, int typeCount, const char* const* types,
                  const PreparedSearch& search, ScanPool* pool = nullptr);
