#pragma once

#include "run/scan_pool.h"
#include "scan/scanner.h"
#include "scan/search_run.h"
#include "text/search_options.h"

// Searches one normalised location: a file whose name matches one of the
// file-type patterns, or a folder listed depth first (below its own level
// only with MODE_SUBFOLDERS). Paths that cannot be examined or listed go to
// the run's AccessLog. Each file is scanned by the search's prepared scanner
// for run, on this thread or, when there is a pool of run, handed to it in
// walk order. A stop of run ends the walk.
void WalkLocation(SearchOptions options, const char* path, int typeCount, const char* const* types,
                  const PreparedSearch& search, SearchRun& run, ScanPool* pool = nullptr);
