#pragma once

#include "scanner.h"
#include "search_options.h"

// Searches one normalised location: a file whose name matches one of the
// file-type patterns, or a folder listed depth first (below its own level
// only with MODE_SUBFOLDERS). Paths that cannot be examined or listed go to
// the AccessLog. Each file is scanned by the search's prepared scanner.
void WalkLocation(SearchOptions options, const char* path, int typeCount,
                  const char* const* types, const PreparedSearch& search);
