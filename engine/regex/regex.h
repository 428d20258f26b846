#pragma once

// Regular expressions over the characters that the scanners read: a
// pattern is Shift-JIS text, its characters are matched as the scanners'
// character codes (a double-byte character, a UTF-8 sequence, a surrogate
// pair or ｶﾞ is one), folded by the search's options as search strings
// are, and never matched inside a character. A binary search matches
// bytes.
//
// The syntax: . [...] [^...] with ranges by Unicode order ([ぁ-ん]
// [一-龠]), ^ $ * + ? {m} {m,} {m,n} and their lazy forms, |, ( ), (?: ),
// \d \w \s \b and their negations, \t \n \\ \. and \xHH \x{H...} (a Unicode
// code point). A line is matched without its line feed and the return of
// a CR LF: . and the classes take neither, $ holds before both, and only
// \n (a line feed, after its return if any) matches across lines; a match
// across lines counts for the line it ends in.
//
// Matching is linear in the text: the pattern compiles to an automaton
// that runs as a lazily built DFA in a bounded cache (regex_dfa.h).

#include <cstddef>
#include <cstdint>

#include "regex/regex_error.h"
#include "text/file_encoding.h"
#include "text/search_options.h"

struct Regex;

// Compiles pattern (NUL-terminated Shift-JIS) for a search with options:
// MODE_MATCH_CASE and MODE_MATCH_WIDTH fold as for search strings,
// MODE_BINARY matches bytes. Null with *error when it does not compile.
Regex* CompileRegex(const char* pattern, SearchOptions options, RegexError* error);
void FreeRegex(Regex* regex);

// Whether a match may span lines: the pattern holds \n or a class with
// the line feed.
bool RegexCrossesLines(const Regex& regex);

// A literal that every match holds, to find candidate lines with the
// search strings' filters: the longest run of single characters in a row
// that no match goes without, as Shift-JIS text in out[0..size), cut at a
// character to fit, to be searched for as a search string under the same
// options (in a binary search, bytes). It may be one character ("-" of
// \d{4}-\d{2}-\d{2}): whether a filter on it pays is the caller's to
// weigh. A match across lines may hold it on a line before its own. False,
// with out empty, when the pattern holds none (a|b, \d+).
bool GetRegexLiteral(const Regex& regex, char* out, size_t size);

// What one thread matches with: the automata's states as they are built,
// in at most budget bytes for each kind of file. A cache serves one thread.
struct RegexCache;
constexpr size_t kRegexCacheBudget = 2u << 20;
RegexCache* NewRegexCache(const Regex& regex, size_t budget = kRegexCacheBudget);
void FreeRegexCache(RegexCache* cache);

// Times the cache was emptied because it was full (for tests).
uint64_t RegexCacheClears(const RegexCache& cache);

// A line of a text: its number from 1, and its bytes [start, end), the
// line feed included.
struct RegexLine {
  int64_t number;
  size_t start;
  size_t end;
};

// Called for each line that holds a match, in order; false stops.
using RegexLineFound = bool (*)(void* context, const RegexLine& line);

// The lines of text data[0..size) in encoding (ignored in a binary search)
// that hold a match. The text is whole: its end is the end of its last
// line, and a byte-order mark is no part of it. Lines end at each line
// feed that is a character; a last line without one holds at least a byte.
void FindRegexLines(RegexCache* cache, FileEncoding encoding, const unsigned char* data,
                    size_t size, RegexLineFound found, void* context);

// Whether one line, data[0..size) with its line feed if it has one, holds
// a match.
bool RegexMatchesLine(RegexCache* cache, FileEncoding encoding, const unsigned char* data,
                      size_t size);
