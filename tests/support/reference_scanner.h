#pragma once

#include "scan/search_run.h"
#include "text/search_options.h"

// The scanners written again from their rules alone, as plainly as they go:
// the whole file read byte by byte, divided into a list of characters, and
// every character compared with every string, the stop tested after each.
// Nothing of the scanners' own code is shared: the division into
// characters, the katakana-and-mark pairs, the width and case folding, the
// UTF-8 and UTF-16 decoding and the choice of a file's encoding are written
// here a second time, so that a fault in the scanners shows as a
// difference. What is shared are the scanners' surroundings (the file
// layer and the read buffer, the access log, the sink) and, as data, the
// code page 932 table of the Unicode forms. Slow on purpose; the fast
// scanners must report exactly what these report.
//
// The kind maps are not read: each string is divided into characters here,
// as the KindMap made from it would divide it.
void ReferenceScanTextFile(SearchOptions options, const char* path, int stringCount,
                           const char* const* strings, const char* const* kindMaps,
                           const ScanReports& reports);
void ReferenceScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                             const char* const* strings, const char* const* kindMaps,
                             const ScanReports& reports);

// The text scan that tells the encodings apart: a file with a byte-order
// mark, or whose first 64 KiB are well-formed UTF-8 holding a multi-byte
// sequence, is read as UTF-8 or UTF-16, each character taken as its code
// page 932 form, and the strings meet it through Unicode. Any other file is
// scanned as ReferenceScanTextFile scans it, but an EUC-JP or ISO-2022-JP
// file (as the scanners tell them), which ReferenceScanJisFile scans.
void ReferenceScanDetectedTextFile(SearchOptions options, const char* path, int stringCount,
                                   const char* const* strings, const char* const* kindMaps,
                                   const ScanReports& reports);
