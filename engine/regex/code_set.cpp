/*
 * Works on character sets as lists of ranges. Normalizing sorts and merges them, and the lookup,
 * the complement and the count rely on that order and disjointness; uniting appends, then
 * normalizes again.
 */
#include "regex/code_set.h"

#include <algorithm>

void NormalizeCodeSet(CodeSet* set) {
  std::vector<CodeRange>& ranges = set->ranges;
  std::sort(ranges.begin(), ranges.end(),
            [](const CodeRange& a, const CodeRange& b) { return a.first < b.first; });
  size_t kept = 0;
  for (const CodeRange& range : ranges) {
    // Compared in 64 bits, since last + 1 could overflow; 1-3 and 4-6 touch and become 1-6.
    if (kept != 0 && static_cast<int64_t>(range.first) <= ranges[kept - 1].last + int64_t{1}) {
      ranges[kept - 1].last = std::max(ranges[kept - 1].last, range.last);
      continue;
    }
    ranges[kept++] = range;
  }
  ranges.resize(kept);
}

bool ContainsCode(const CodeSet& set, int32_t code) {
  // after is the first range that begins past code, so only the one before it can hold code.
  const auto after =
      std::upper_bound(set.ranges.begin(), set.ranges.end(), code,
                       [](int32_t value, const CodeRange& range) { return value < range.first; });
  return after != set.ranges.begin() && code <= (after - 1)->last;
}

CodeSet UniteCodeSets(const CodeSet& a, const CodeSet& b) {
  CodeSet united = a;
  united.ranges.insert(united.ranges.end(), b.ranges.begin(), b.ranges.end());
  NormalizeCodeSet(&united);
  return united;
}

// With 3-5 in set, 1..9 gives 1-2 in the loop and 6-9 after it; next is 64-bit so that it can step
// past the largest int32_t.
CodeSet ComplementCodeSet(const CodeSet& set, int32_t first, int32_t last) {
  CodeSet complement;
  int64_t next = first;  // the first code not yet decided
  for (const CodeRange& range : set.ranges) {
    if (range.last < first || range.first > last)
      continue;
    if (range.first > next)
      AddCodes(&complement, static_cast<int32_t>(next), range.first - 1);
    next = int64_t{range.last} + 1;
  }
  if (next <= last)
    AddCodes(&complement, static_cast<int32_t>(next), last);
  return complement;
}

int64_t CountCodes(const CodeSet& set, int64_t limit) {
  int64_t count = 0;
  for (const CodeRange& range : set.ranges) {
    count += int64_t{range.last} - range.first + 1;
    if (count >= limit)
      return limit;
  }
  return count;
}
