#include "search_status_text.h"

#include <cstdio>

namespace {

// A 64-bit count needs at most 20 digits, 6 commas and the terminator.
constexpr size_t kNumberSize = 32;

// The count with a comma between groups of three digits.
void FormatCount(uint64_t count, char (&text)[kNumberSize]) {
  char digits[kNumberSize];
  const int length =
      std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(count));
  size_t out = 0;
  for (int i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0)
      text[out++] = ',';
    text[out++] = digits[i];
  }
  text[out] = '\0';
}

}  // namespace

void FormatSearchProgress(size_t hitLines, size_t files, const char* path,
                          char (&text)[kStatusTextSize]) {
  char lines[kNumberSize];
  char fileCount[kNumberSize];
  FormatCount(hitLines, lines);
  FormatCount(files, fileCount);
  std::snprintf(text, sizeof text, "%s 行 / %s ファイル　%s", lines, fileCount, path);
}

void FormatSearchSummary(size_t hitLines, size_t files, uint64_t milliseconds, bool stopped,
                         char (&text)[kStatusTextSize]) {
  char lines[kNumberSize];
  char fileCount[kNumberSize];
  FormatCount(hitLines, lines);
  FormatCount(files, fileCount);
  // Tenths of a second, rounded.
  const uint64_t tenths = (milliseconds + 50) / 100;
  // Rounding before the split carries into the seconds: 1960 ms gives 20 tenths, shown as 2.0.
  std::snprintf(text, sizeof text, "%s 行 / %s ファイル / %llu.%llu 秒%s", lines, fileCount,
                static_cast<unsigned long long>(tenths / 10),
                static_cast<unsigned long long>(tenths % 10), stopped ? " / 中止" : "");
}
