#pragma once

#include "regex/regex_error.h"
#include "scan/line_matcher.h"
#include "scan/line_selection.h"
#include "scan/search_run.h"
#include "text/file_encoding.h"
#include "text/search_options.h"

// Search one file for the lines that hold the search strings and report each
// such line to the sink of reports; a file that cannot be opened or read
// goes to its AccessLog. string count is 1 to 32; kind maps[i] is the
// KindMap of strings[i].

constexpr int kMaxSearchStrings = 32;

// What a scanner works out from the options and the strings once for a
// whole search: read-only while files are scanned. It lends the strings and
// KindMaps, which outlive it.
struct PreparedText;
struct PreparedBinary;

// Decodes Shift-JIS and folds width and case by MODE_MATCH_WIDTH and
// MODE_MATCH_CASE; MODE_ANY turns AND into OR. nullptr when memory runs out.
// With detectsEncodings each file is read in the encoding its first bytes
// tell (encoding_detection.h), else every file in fixedEncoding.
PreparedText* NewPreparedText(SearchOptions options, int stringCount, const char* const* strings,
                              const char* const* kindMaps, bool detectsEncodings,
                              FileEncoding fixedEncoding = FileEncoding::ShiftJis);
void FreePreparedText(PreparedText* prepared);
void ScanPreparedTextFile(const PreparedText& prepared, const char* path,
                          const ScanReports& reports);
// Standard input, named name in the reports.
void ScanPreparedTextInput(const PreparedText& prepared, const char* name,
                           const ScanReports& reports);
// The lines given to the sink; by default those that match.
void SelectTextLines(PreparedText* prepared, const LineSelection& selection);
// The spans of the strings in a line; nullptr when memory runs out.
LineMatcher* NewTextLineMatcher(const PreparedText& prepared);

// Compares raw bytes; of the options only MODE_ANY counts. nullptr when
// memory runs out.
PreparedBinary* NewPreparedBinary(SearchOptions options, int stringCount,
                                  const char* const* strings);
void FreePreparedBinary(PreparedBinary* prepared);
void ScanPreparedBinaryFile(const PreparedBinary& prepared, const char* path,
                            const ScanReports& reports);
void ScanPreparedBinaryInput(const PreparedBinary& prepared, const char* name,
                             const ScanReports& reports);
// As for the text scanner; whole words are bounded by bytes that are no
// ASCII letters, digits or _.
void SelectBinaryLines(PreparedBinary* prepared, const LineSelection& selection);
LineMatcher* NewBinaryLineMatcher(const PreparedBinary& prepared);

// One file with a preparation for this call only; the binary scanner does
// not use the kind maps.
void ScanTextFile(SearchOptions options, const char* path, int stringCount,
                  const char* const* strings, const char* const* kindMaps,
                  const ScanReports& reports);
void ScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                    const char* const* strings, const char* const* kindMaps,
                    const ScanReports& reports);

// With MODE_REGEX each string is a pattern (regex/regex.h), matched in the
// file's encoding (in a binary search on bytes), AND or OR across them as
// for strings. nullptr when memory runs out, or with *error set when a
// pattern does not compile (*failed being its index).
struct PreparedRegex;
PreparedRegex* NewPreparedRegex(SearchOptions options, int stringCount, const char* const* patterns,
                                bool detectsEncodings, FileEncoding fixedEncoding,
                                RegexError* error, int* failed);
void FreePreparedRegex(PreparedRegex* prepared);
void ScanPreparedRegexFile(const PreparedRegex& prepared, const char* path,
                           const ScanReports& reports);

// The scanner of a search, text or binary by MODE_BINARY, or the patterns
// by MODE_REGEX, prepared once.
struct PreparedSearch {
  PreparedText* text = nullptr;
  PreparedBinary* binary = nullptr;
  PreparedRegex* regex = nullptr;
};

// False when memory runs out or, with MODE_REGEX, a pattern does not
// compile.
bool PrepareSearch(PreparedSearch* search, SearchOptions options, int stringCount,
                   const char* const* strings, const char* const* kindMaps, bool detectsEncodings,
                   FileEncoding fixedEncoding = FileEncoding::ShiftJis);
void ReleasePreparedSearch(PreparedSearch* search);

// Scans one file with the search's scanner.
void ScanFile(const PreparedSearch& search, const char* path, const ScanReports& reports);

// Scans standard input, named name in the reports, which stays open.
void ScanStandardInput(const PreparedSearch& search, const char* name, const ScanReports& reports);

// The lines of each file given to the sink, set before the first scan; by
// default those that match.
void SelectLines(PreparedSearch* search, const LineSelection& selection);

// Finds the spans of the search's strings in lines; nullptr when memory
// runs out. It reads the search, which outlives it.
LineMatcher* NewLineMatcher(const PreparedSearch& search);
