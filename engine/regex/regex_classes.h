#pragma once

// What a regular expression's classes match in the characters of a file,
// and the classes of codes that its automaton reads instead of codes.

#include <cstdint>
#include <vector>

#include "regex/code_set.h"
#include "regex/regex_parser.h"
#include "text/search_options.h"

// The codes that a kind of file gives the automaton: a Shift-JIS file its
// codes as they are, and an EUC-JP or ISO-2022-JP file the same codes; a
// UTF-8 or UTF-16 file the codes of the characters' code page forms, where
// a search string's character stands for the form of its Unicode character
// (the NEC code 0xED40 for 0xFA5C); a binary search its bytes.
enum class CodeFamily : uint8_t { ShiftJis, Unicode, Bytes };

// The codes of the characters that set matches in files of the family:
// those that fold under options to a code that the folded set holds, as a
// search string's character matches. A negated set and a complemented item
// never hold a line feed or the end of a line.
CodeSet MatchedCodes(const TypedSet& set, CodeFamily family, SearchOptions options);

// The folded codes of a set that is no negation: what each of its
// characters folds to. Empty for a negated set or one with \D, \W or \S.
CodeSet FoldedCodes(const TypedSet& set, CodeFamily family, SearchOptions options);

// Codes in classes: two codes are in one class when every set of the
// automaton holds both or neither, and they are the same for \b and for
// the ends of lines. The line feed and the end of a line have classes of
// their own.
struct CodeClasses {
  int count;
  int lineFeed;
  int lineEnd;                      // kLineEndReturn
  uint16_t pageOf[256];             // codes below 0x10000: their page, by code >> 8
  std::vector<uint16_t> pages;      // 256 classes a page
  std::vector<int32_t> highFirst;   // codes from 0x10000: the first code of each run
  std::vector<uint16_t> highClass;  // and its class
  std::vector<uint8_t> isWord;      // by class
  std::vector<uint8_t> holds;       // set s holds class c: holds[s * count + c]
};

// The classes of the sets' codes; word the codes of \w when the automaton
// asks for word boundaries, else null.
void BuildCodeClasses(const std::vector<CodeSet>& sets, const CodeSet* word, CodeClasses* classes);

inline int ClassOfCode(const CodeClasses& classes, int32_t code) {
  if (code >= 0 && code < 0x10000)
    return classes.pages[classes.pageOf[code >> 8] * 256u + (code & 0xFF)];
  if (code < 0)
    return classes.lineEnd;
  size_t low = 0, high = classes.highFirst.size();  // highFirst[0] is 0x10000
  while (high - low > 1) {
    const size_t middle = (low + high) / 2;
    if (classes.highFirst[middle] <= code)
      low = middle;
    else
      high = middle;
  }
  return classes.highClass[low];
}
