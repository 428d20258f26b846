#pragma once

// A regular expression as a Thompson automaton: instructions that take a
// character of a set, fork, test a position or accept. It names its sets
// by the parser's indices; what they match depends on the kind of file
// (regex_classes.h).

#include <cstdint>
#include <vector>

#include "regex/regex_parser.h"

enum class RegexOp : uint8_t { Set, Split, Assert, Match };

struct RegexInst {
  RegexOp op;
  RegexAssert assertion;  // Assert
  int32_t set;            // Set
  int32_t next;           // Set, Split, Assert
  int32_t alternative;    // Split
};

struct RegexProgram {
  std::vector<RegexInst> insts;
  int32_t start;
  bool usesLineStart;  // holds ^
  bool usesWords;      // holds \b or \B
};

void CompileRegexProgram(const ParsedRegex& parsed, RegexProgram* program);

// A run of characters that every match holds, as the folded codes of
// single-code sets in a row (folded[s] being what set s folds to, empty
// for a set of no single code): the longest in bytes, none when the
// pattern has no such set outside an alternation or optional part.
std::vector<int32_t> RequiredCodes(const ParsedRegex& parsed, const std::vector<CodeSet>& folded);
