#pragma once

#include "search_options.h"

// Search one file for the lines that hold the search strings and report each
// such line to ActiveHitSink; a file that cannot be opened or read goes to
// the AccessLog. string count is 1 to 32; kind maps[i] is the KindMap of
// strings[i].

// Decodes Shift-JIS and folds width and case by MODE_MATCH_WIDTH and
// MODE_MATCH_CASE; MODE_ANY turns AND into OR.
void ScanTextFile(SearchOptions options, const char* path, int stringCount,
                  const char* const* strings, const char* const* kindMaps);

// Compares raw bytes; of the options only MODE_ANY counts, and the kind maps
// are not used.
void ScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                    const char* const* strings, const char* const* kindMaps);

constexpr int kMaxSearchStrings = 32;
