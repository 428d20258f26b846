#pragma once

// The automaton run as a DFA whose states are built as the text needs them,
// over the classes of codes, within a bounded cache: when the cache is
// full it is emptied and the states are built again as they come, so the
// time stays linear in the text, at worst that of simulating the NFA.
//
// A state is the set of threads before a character, with what the
// character before was (for ^, \b and the lines). Every position starts a
// match (the search is unanchored). A transition on a class says whether
// a match ended just before that character: in its line, or, when the
// match took the line feed before it, in the line that line feed ended.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "regex/regex_classes.h"
#include "regex/regex_program.h"

// One kind of file's automaton: the program over that family's classes.
struct RegexAutomaton {
  const RegexProgram* program;
  CodeClasses classes;
  std::vector<int32_t> setOf;  // the class table's set of each parsed set
  bool crossesLines;           // a set holds the line feed
};

// What was before a character.
enum class Before : uint8_t { TextStart, LineFeed, Word, Other };

// Flags of a step.
constexpr uint32_t kMatchInLine = 1;      // a match ended before the character, in its line
constexpr uint32_t kMatchLineBefore = 2;  // a match ended with the line feed before it
constexpr uint32_t kMatchFlags = 3;
constexpr uint32_t kKnownStep = 4;

struct DfaState {
  uint32_t keyStart;  // its threads in RegexDfa::threads
  uint32_t keyLength;
  Before before;
  uint32_t end;  // the flags at the end of the text, kKnownStep when known; 0 unknown
};

struct RegexDfa {
  const RegexAutomaton* automaton = nullptr;
  size_t budget = 0;  // bytes the states may take
  size_t used = 0;
  uint32_t stride = 0;  // classes a state
  // Each entry: the next state's offset (index x stride) << 3 | kKnownStep |
  // the match flags; 0 until built.
  std::vector<uint32_t> table;
  std::vector<DfaState> states;
  std::vector<int32_t> threads;
  std::unordered_map<std::string, uint32_t> index;
  uint64_t clears = 0;  // times the cache was emptied
  // The idle state, with no thread after an ordinary character, is always
  // the first: keepsIdle[cls] when a character of class cls leaves it so
  // and ends no match.
  std::vector<uint8_t> keepsIdle;
  // Working space of the builder.
  std::vector<uint32_t> mark;
  uint32_t generation = 0;
  std::vector<int32_t> stack, sets, next;
  std::string key;
};

void StartRegexDfa(RegexDfa* dfa, const RegexAutomaton* automaton, size_t budget);

constexpr uint32_t kIdleState = 0;

// The offset of the state with no thread after what was before.
uint32_t DfaStartState(RegexDfa* dfa, Before before);

// The transition from the state at offset on class, built.
uint32_t BuildDfaStep(RegexDfa* dfa, uint32_t offset, int cls);

// The match flags at the end of the text after the state at offset.
uint32_t DfaEndFlags(RegexDfa* dfa, uint32_t offset);

// Moves *offset on a character of class cls; the match flags.
inline uint32_t DfaStep(RegexDfa* dfa, uint32_t* offset, int cls) {
  uint32_t entry = dfa->table[*offset + static_cast<uint32_t>(cls)];
  if (entry == 0)
    entry = BuildDfaStep(dfa, *offset, cls);
  *offset = entry >> 3;
  return entry & kMatchFlags;
}
