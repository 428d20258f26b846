#pragma once

// Sets of character codes as sorted ranges, the form in which a regular
// expression's classes are folded and split into the classes of its
// automaton.

#include <cstdint>
#include <vector>

struct CodeRange {
  int32_t first;
  int32_t last;  // inclusive
};

// Sorted, disjoint and never adjacent once normalized.
struct CodeSet {
  std::vector<CodeRange> ranges;
};

// Adds first..last; the set is normalized again by NormalizeCodeSet.
inline void AddCodes(CodeSet* set, int32_t first, int32_t last) {
  set->ranges.push_back({first, last});
}
inline void AddCode(CodeSet* set, int32_t code) { set->ranges.push_back({code, code}); }

// Sorts the ranges and merges those that overlap or touch.
void NormalizeCodeSet(CodeSet* set);

bool ContainsCode(const CodeSet& set, int32_t code);

// The codes of a and of b.
CodeSet UniteCodeSets(const CodeSet& a, const CodeSet& b);

// The codes of first..last that set lacks.
CodeSet ComplementCodeSet(const CodeSet& set, int32_t first, int32_t last);

// How many codes the set holds, up to limit.
int64_t CountCodes(const CodeSet& set, int64_t limit);
