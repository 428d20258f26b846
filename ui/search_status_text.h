#pragma once

#include <cstddef>
#include <cstdint>

// The texts of the status line ID_STATUS: while a search runs, the hits so
// far with the path being searched; at its end, a summary that stays.

constexpr size_t kStatusTextSize = 400;

// "1,234 行 / 56 ファイル　PATH"
void FormatSearchProgress(size_t hitLines, size_t files, const char* path,
                          char (&text)[kStatusTextSize]);

// "1,234 行 / 56 ファイル / 0.8 秒", with " / 中止" after a stop.
void FormatSearchSummary(size_t hitLines, size_t files, uint64_t milliseconds, bool stopped,
                         char (&text)[kStatusTextSize]);
