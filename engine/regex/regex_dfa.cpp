#include "regex/regex_dfa.h"

#include <algorithm>
#include <cstring>

namespace {

// What a state costs besides its transitions: its key, twice, and the
// bookkeeping of the index.
constexpr size_t kStateOverhead = 96;

// The next character: a class, or the end of the text.
constexpr int kTextEnd = -1;

const RegexProgram& ProgramOf(const RegexDfa& dfa) { return *dfa.automaton->program; }
const CodeClasses& ClassesOf(const RegexDfa& dfa) { return dfa.automaton->classes; }

// Before as the program tells it apart: a program without ^ or \b, or one
// whose lines are apart, keeps less.
Before Normalized(const RegexDfa& dfa, Before before) {
  const RegexProgram& program = ProgramOf(dfa);
  if (before == Before::Word && !program.usesWords)
    return Before::Other;
  if ((before == Before::LineFeed || before == Before::TextStart) && !program.usesLineStart &&
      !dfa.automaton->crossesLines)
    return Before::Other;
  return before;
}

bool Holds(const RegexDfa& dfa, RegexAssert assertion, Before before, int cls) {
  const CodeClasses& classes = ClassesOf(dfa);
  switch (assertion) {
    case RegexAssert::LineStart:
      return before == Before::TextStart || before == Before::LineFeed;
    case RegexAssert::LineEnd:
      return cls == kTextEnd || cls == classes.lineFeed || cls == classes.lineEnd;
    case RegexAssert::WordBoundary:
    case RegexAssert::NotWordBoundary: {
      const bool wordBefore = before == Before::Word;
      const bool wordAfter = cls != kTextEnd && classes.isWord[cls] != 0;
      return (wordBefore != wordAfter) == (assertion == RegexAssert::WordBoundary);
    }
  }
  return false;
}

uint32_t NextGeneration(RegexDfa* dfa) {
  if (++dfa->generation == 0) {
    std::fill(dfa->mark.begin(), dfa->mark.end(), 0);
    dfa->generation = 1;
  }
  return dfa->generation;
}

// Follows the threads from pc through forks and the tests that hold before
// a character of class cls: the sets they wait at go to dfa->sets. True
// when one of them accepts.
bool Close(RegexDfa* dfa, int32_t pc, Before before, int cls, uint32_t generation) {
  const std::vector<RegexInst>& insts = ProgramOf(*dfa).insts;
  bool accepts = false;
  dfa->stack.push_back(pc);
  while (!dfa->stack.empty()) {
    const int32_t at = dfa->stack.back();
    dfa->stack.pop_back();
    if (dfa->mark[at] == generation)
      continue;
    dfa->mark[at] = generation;
    const RegexInst& inst = insts[at];
    switch (inst.op) {
      case RegexOp::Set:
        dfa->sets.push_back(at);
        break;
      case RegexOp::Split:
        dfa->stack.push_back(inst.alternative);
        dfa->stack.push_back(inst.next);
        break;
      case RegexOp::Assert:
        if (Holds(*dfa, inst.assertion, before, cls))
          dfa->stack.push_back(inst.next);
        break;
      case RegexOp::Match:
        accepts = true;
        break;
    }
  }
  return accepts;
}

// The threads of a state before a character of class cls (or the end):
// the sets they wait at, in dfa->sets, and the match flags.
uint32_t CloseState(RegexDfa* dfa, const int32_t* threads, uint32_t count, Before before, int cls) {
  dfa->sets.clear();
  bool matched = false;
  const uint32_t generation = NextGeneration(dfa);
  for (uint32_t k = 0; k < count; ++k)
    matched = Close(dfa, threads[k], before, cls, generation) || matched;
  // A match that starts here is empty; one of the threads took the
  // character before.
  const bool empty = Close(dfa, ProgramOf(*dfa).start, before, cls, NextGeneration(dfa));
  uint32_t flags = 0;
  if (empty || (matched && before != Before::LineFeed))
    flags |= kMatchInLine;
  if (matched && before == Before::LineFeed)
    flags |= kMatchLineBefore;
  return flags;
}

// The threads after a character of class cls, sorted, into dfa->next.
void TakeCharacter(RegexDfa* dfa, int cls) {
  const RegexAutomaton& automaton = *dfa->automaton;
  const std::vector<RegexInst>& insts = automaton.program->insts;
  const uint32_t generation = NextGeneration(dfa);
  dfa->next.clear();
  for (const int32_t pc : dfa->sets) {
    const RegexInst& inst = insts[pc];
    const size_t set = static_cast<size_t>(automaton.setOf[inst.set]);
    if (automaton.classes.holds[set * automaton.classes.count + cls] == 0)
      continue;
    if (dfa->mark[inst.next] == generation)
      continue;
    dfa->mark[inst.next] = generation;
    dfa->next.push_back(inst.next);
  }
  std::sort(dfa->next.begin(), dfa->next.end());
}

Before BeforeAfter(const RegexDfa& dfa, int cls) {
  const CodeClasses& classes = ClassesOf(dfa);
  if (cls == classes.lineFeed)
    return Normalized(dfa, Before::LineFeed);
  return Normalized(dfa, classes.isWord[cls] != 0 ? Before::Word : Before::Other);
}

void MakeKey(std::string* key, const std::vector<int32_t>& threads, Before before) {
  key->assign(1, static_cast<char>(before));
  key->append(reinterpret_cast<const char*>(threads.data()), threads.size() * sizeof(int32_t));
}

constexpr uint32_t kCacheFull = UINT32_MAX;

uint32_t Intern(RegexDfa* dfa, const std::vector<int32_t>& threads, Before before);

// Empties the cache but for the idle state, which comes first again.
void EmptyCache(RegexDfa* dfa) {
  dfa->table.clear();
  dfa->states.clear();
  dfa->threads.clear();
  dfa->index.clear();
  dfa->used = 0;
  ++dfa->clears;
  Intern(dfa, {}, Normalized(*dfa, Before::Other));
}

// Whether a character of class cls leaves the idle state as it is and
// ends no match, worked out without the cache.
bool KeepsIdle(RegexDfa* dfa, int cls) {
  const Before idle = Normalized(*dfa, Before::Other);
  const uint32_t flags = CloseState(dfa, nullptr, 0, idle, cls);
  TakeCharacter(dfa, cls);
  return flags == 0 && dfa->next.empty() && BeforeAfter(*dfa, cls) == idle;
}

// The index of the state of threads and before, added when new; kCacheFull
// when it does not fit in the budget (a few states always do).
uint32_t Intern(RegexDfa* dfa, const std::vector<int32_t>& threads, Before before) {
  MakeKey(&dfa->key, threads, before);
  const auto found = dfa->index.find(dfa->key);
  if (found != dfa->index.end())
    return found->second;
  const size_t cost = dfa->stride * sizeof(uint32_t) + 2 * dfa->key.size() + kStateOverhead;
  if (dfa->used + cost > dfa->budget && dfa->states.size() >= 4)
    return kCacheFull;
  const auto state = static_cast<uint32_t>(dfa->states.size());
  dfa->states.push_back({static_cast<uint32_t>(dfa->threads.size()),
                         static_cast<uint32_t>(threads.size()), before, 0});
  dfa->threads.insert(dfa->threads.end(), threads.begin(), threads.end());
  dfa->table.resize(dfa->table.size() + dfa->stride, 0);
  dfa->index.emplace(dfa->key, state);
  dfa->used += cost;
  return state;
}

uint32_t Entry(const RegexDfa& dfa, uint32_t state, uint32_t flags) {
  return (state * dfa.stride) << 3 | kKnownStep | flags;
}

}  // namespace

void StartRegexDfa(RegexDfa* dfa, const RegexAutomaton* automaton, size_t budget) {
  dfa->automaton = automaton;
  dfa->budget = budget;
  dfa->stride = static_cast<uint32_t>(automaton->classes.count);
  dfa->mark.assign(automaton->program->insts.size(), 0);
  dfa->generation = 0;
  EmptyCache(dfa);
  dfa->clears = 0;
  dfa->keepsIdle.resize(dfa->stride);
  for (uint32_t cls = 0; cls < dfa->stride; ++cls)
    dfa->keepsIdle[cls] = KeepsIdle(dfa, static_cast<int>(cls));
}

uint32_t DfaStartState(RegexDfa* dfa, Before before) {
  uint32_t state = Intern(dfa, {}, Normalized(*dfa, before));
  if (state == kCacheFull) {
    EmptyCache(dfa);
    state = Intern(dfa, {}, Normalized(*dfa, before));
  }
  return state * dfa->stride;
}

uint32_t BuildDfaStep(RegexDfa* dfa, uint32_t offset, int cls) {
  const DfaState from = dfa->states[offset / dfa->stride];
  // The state's threads are copied: emptying the cache drops them.
  const std::vector<int32_t> threads(dfa->threads.begin() + from.keyStart,
                                     dfa->threads.begin() + from.keyStart + from.keyLength);
  const uint32_t flags = CloseState(dfa, threads.data(), from.keyLength, from.before, cls);
  TakeCharacter(dfa, cls);
  const std::vector<int32_t> next = dfa->next;
  const Before before = BeforeAfter(*dfa, cls);
  uint32_t source = offset / dfa->stride;
  uint32_t target = Intern(dfa, next, before);
  if (target == kCacheFull) {
    EmptyCache(dfa);
    source = Intern(dfa, threads, from.before);
    target = Intern(dfa, next, before);
  }
  const uint32_t entry = Entry(*dfa, target, flags);
  dfa->table[source * dfa->stride + static_cast<uint32_t>(cls)] = entry;
  return entry;
}

uint32_t DfaEndFlags(RegexDfa* dfa, uint32_t offset) {
  DfaState& state = dfa->states[offset / dfa->stride];
  if (state.end == 0) {
    const int32_t* threads = dfa->threads.data() + state.keyStart;
    state.end = kKnownStep | CloseState(dfa, threads, state.keyLength, state.before, kTextEnd);
  }
  return state.end & kMatchFlags;
}
