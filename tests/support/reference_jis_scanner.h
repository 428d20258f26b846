#pragma once

#include "scan/search_run.h"
#include "text/file_encoding.h"
#include "text/search_options.h"

// The text scanner's view of an EUC-JP or ISO-2022-JP file, as a plain
// loop: the whole file decoded to code page 932 codes by its own rules
// (row and cell to codes, JIS X 0212 and malformed bytes to no character,
// escape sequences to nothing, each line beginning in ASCII), then every
// string compared at every character as typed, folded by the options. The
// fast scanner must report exactly what this reports.
void ReferenceScanJisFile(FileEncoding encoding, SearchOptions options, const char* path,
                          int stringCount, const char* const* strings, const char* const* kindMaps,
                          const ScanReports& reports);
