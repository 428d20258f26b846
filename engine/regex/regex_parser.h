#pragma once

// A regular expression's syntax tree, read from the Shift-JIS characters of
// the pattern. Its classes hold the codes as typed; folding comes later
// (regex_sets.h), for each kind of file.

#include <cstdint>
#include <vector>

#include "regex/code_set.h"
#include "regex/regex_error.h"

// The character that a line feed preceded by a carriage return gives the
// automaton in place of that return: the end of the line, which "$" sees
// and "\n" may take, but no class holds.
constexpr int32_t kLineEndReturn = -2;

enum class RegexAssert : uint8_t { LineStart, LineEnd, WordBoundary, NotWordBoundary };

// A member of a class: codes as typed, or every code but those (\D).
struct SetItem {
  CodeSet codes;
  bool complemented;
};

// What one character of the text must be: any item's code, or with
// negated none of them. A character that no item names, a line feed or
// the end of a line, belongs to no negated set.
struct TypedSet {
  std::vector<SetItem> items;
  bool negated;
};

enum class NodeKind : uint8_t { Empty, Set, Concat, Alternate, Repeat, Assert };

struct RegexNode {
  NodeKind kind;
  int position;  // where the construct begins, in characters from 1
  int set;       // Set: an index in ParsedRegex::sets
  RegexAssert assertion;
  int min;       // Repeat
  int max;       // Repeat: -1 for no bound
  int64_t size;  // the automaton's instructions for it, at most kMaxRegexProgram + 1
  std::vector<int> children;
};

// Patterns whose automaton would have more instructions are refused.
constexpr int64_t kMaxRegexProgram = 30000;

struct ParsedRegex {
  std::vector<RegexNode> nodes;
  std::vector<TypedSet> sets;
  int root;
  bool binary;  // the sets hold bytes
};

// Reads pattern, NUL-terminated Shift-JIS. With binary each character of
// the pattern stands for its bytes and the classes hold bytes. False with
// *error when the pattern is not well formed.
bool ParseRegex(const char* pattern, bool binary, ParsedRegex* parsed, RegexError* error);

// The typed codes of one Unicode code point: those of the code page 932
// characters that decode to it (both codes of an NEC and IBM pair).
CodeSet CodesOfCodePoint(uint32_t codePoint);

// The word characters of \w and \b, as typed.
CodeSet WordCodes();
