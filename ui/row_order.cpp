#include "row_order.h"

#include <algorithm>
#include <cstring>

#include "text/shift_jis.h"

namespace {

unsigned char FoldedAscii(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 0x20) : byte;
}

// The letters folded, a trail byte never: it follows a lead byte.
int CompareFolded(const char* a, const char* b) {
  bool trail = false;
  for (;; ++a, ++b) {
    const auto x = static_cast<unsigned char>(*a);
    const auto y = static_cast<unsigned char>(*b);
    const unsigned char fx = trail ? x : FoldedAscii(x);
    const unsigned char fy = trail ? y : FoldedAscii(y);
    if (fx != fy)
      return fx < fy ? -1 : 1;
    if (x == '\0')
      return 0;
    trail = !trail && IsLeadByte(x);
  }
}

// A run of hits of one file: the hits of a file come together, its path
// shared.
struct FileRun {
  uint32_t first;
  uint32_t end;
  const char* text;  // what the key compares: the name or the path
};

std::vector<FileRun> FileRuns(const HitStore& hits, size_t count, SortKey key) {
  std::vector<FileRun> runs;
  for (size_t i = 0; i < count; ++i) {
    const StoredHit& hit = hits.Row(i);
    if (!runs.empty() && hits.Row(runs.back().first).fullPath == hit.fullPath) {
      runs.back().end = static_cast<uint32_t>(i + 1);
      continue;
    }
    const char* text = key == SortKey::Name ? hits.DisplayName(hit) : hit.fullPath;
    runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1), text});
  }
  return runs;
}

// By name or path: the runs are sorted, each keeping its hits in order.
std::vector<uint32_t> SortedByText(const HitStore& hits, size_t count, SortKey key,
                                   bool descending) {
  std::vector<FileRun> runs = FileRuns(hits, count, key);
  std::stable_sort(runs.begin(), runs.end(), [descending](const FileRun& a, const FileRun& b) {
    const int order = CompareSortTexts(a.text, b.text);
    return descending ? order > 0 : order < 0;
  });
  std::vector<uint32_t> order;
  order.reserve(count);
  for (const FileRun& run : runs)
    for (uint32_t i = run.first; i < run.end; ++i)
      order.push_back(i);
  return order;
}

std::vector<uint32_t> SortedByLine(const HitStore& hits, size_t count, bool descending) {
  struct Keyed {
    int64_t line;
    uint32_t hit;
  };
  std::vector<Keyed> keyed(count);
  for (size_t i = 0; i < count; ++i)
    keyed[i] = {hits.Row(i).lineNumber, static_cast<uint32_t>(i)};
  // The hit's number breaks ties: the search's order, either way.
  std::sort(keyed.begin(), keyed.end(), [descending](const Keyed& a, const Keyed& b) {
    if (a.line != b.line)
      return descending ? a.line > b.line : a.line < b.line;
    return a.hit < b.hit;
  });
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i)
    order[i] = keyed[i].hit;
  return order;
}

}  // namespace

int CompareSortTexts(const char* a, const char* b) {
  const int folded = CompareFolded(a, b);
  return folded != 0 ? folded : std::strcmp(a, b);
}

std::vector<uint32_t> SortedHits(const HitStore& hits, size_t count, SortKey key, bool descending) {
  switch (key) {
    case SortKey::Name:
    case SortKey::Path:
      return SortedByText(hits, count, key, descending);
    case SortKey::Line:
      return SortedByLine(hits, count, descending);
    case SortKey::None:
      break;
  }
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i)
    order[i] = static_cast<uint32_t>(i);
  return order;
}

std::vector<uint32_t> RowsOfHits(const std::vector<uint32_t>& order) {
  std::vector<uint32_t> rows(order.size());
  for (size_t row = 0; row < order.size(); ++row)
    rows[order[row]] = static_cast<uint32_t>(row);
  return rows;
}
