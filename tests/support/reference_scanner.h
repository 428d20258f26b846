#pragma once

#include "text/search_options.h"

// The scanners as a plain byte loop: one byte through the reader, one
// decoder step, every string compared at every character, the stop tested
// after every character (text) or byte (binary). Slow and obviously
// faithful; the fast scanners must report exactly what these report.
void ReferenceScanTextFile(SearchOptions options, const char* path, int stringCount,
                           const char* const* strings, const char* const* kindMaps);
void ReferenceScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                             const char* const* strings, const char* const* kindMaps);

// A file as the text scanner sees it when it tells the encodings apart: a
// UTF-8 or UTF-16 file is scanned by ReferenceScanTextFile in its Shift-JIS
// transcoding, each character by its code page form and one with none as
// the byte 0xFF, with each string character taken through Unicode and one
// with no form there as the byte 0xFD; its hits carry the file's own path
// and byte offsets. An EUC-JP or ISO-2022-JP file is scanned by
// ReferenceScanJisFile, any other by ReferenceScanTextFile.
void ReferenceScanDetectedTextFile(SearchOptions options, const char* path, int stringCount,
                                   const char* const* strings, const char* const* kindMaps);
