#pragma once

#include <atomic>
#include <cstddef>

// The paths that one search could not examine, list, open or read, each
// followed by CR LF; shown to the user when the search ends.
constexpr size_t kAccessLogCapacity = 65536;
// An entry is added only while the text, the entry, CR, LF and the NUL fit
// in this many bytes.
constexpr size_t kAccessLogCap = 0x7F00;

extern char AccessLogText[kAccessLogCapacity];
// Set when the cap was reached; nothing more is added until the next reset.
extern std::atomic<int> LogFull;

// Adds text and CR LF, or the closing line "・・・" when text no longer fits.
void AppendAccessLog(const char* text);

// Empties the log for a new search.
void ResetAccessLog();
