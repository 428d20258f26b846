#pragma once

#include "search_options.h"

// The scanners as a plain byte loop: one byte through the reader, one
// decoder step, every string compared at every character, the stop tested
// after every character (text) or byte (binary). Slow and obviously
// faithful; the fast scanners must report exactly what these report.
void ReferenceScanTextFile(SearchOptions options, const char* path, int stringCount,
                           const char* const* strings, const char* const* kindMaps);
void ReferenceScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                             const char* const* strings, const char* const* kindMaps);
