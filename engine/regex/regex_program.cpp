#include "regex/regex_program.h"

namespace {

struct Compiler {
  const ParsedRegex& parsed;
  RegexProgram* program;

  int32_t Emit(RegexInst inst) {
    program->insts.push_back(inst);
    return static_cast<int32_t>(program->insts.size()) - 1;
  }

  int32_t Split(int32_t first, int32_t second) {
    return Emit({RegexOp::Split, RegexAssert::LineStart, -1, first, second});
  }

  // The instructions of node, continuing at next; its first instruction.
  // The automaton is built from the end, so each part knows what follows.
  int32_t Compile(int index, int32_t next) {
    const RegexNode& node = parsed.nodes[index];
    switch (node.kind) {
      case NodeKind::Empty:
        return next;
      case NodeKind::Set:
        return Emit({RegexOp::Set, RegexAssert::LineStart, node.set, next, -1});
      case NodeKind::Assert:
        program->usesLineStart = program->usesLineStart || node.assertion == RegexAssert::LineStart;
        program->usesWords = program->usesWords || node.assertion == RegexAssert::WordBoundary ||
                             node.assertion == RegexAssert::NotWordBoundary;
        return Emit({RegexOp::Assert, node.assertion, -1, next, -1});
      case NodeKind::Concat:
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
          next = Compile(*child, next);
        return next;
      case NodeKind::Alternate:
        return CompileAlternatives(node, next);
      case NodeKind::Repeat:
        return CompileRepeat(node, next);
    }
    return next;
  }

  int32_t CompileAlternatives(const RegexNode& node, int32_t next) {
    std::vector<int32_t> entries;
    for (const int child : node.children)
      entries.push_back(Compile(child, next));
    int32_t entry = entries.back();
    for (size_t k = entries.size() - 1; k-- > 0;)
      entry = Split(entries[k], entry);
    return entry;
  }

  // child{min,max}: the optional copies nest, each skipping to next; an
  // unbounded one loops on its last copy.
  int32_t CompileRepeat(const RegexNode& node, int32_t next) {
    const int child = node.children[0];
    int mandatory = node.min;
    int32_t tail = next;
    if (node.max < 0) {
      const int32_t loop = Split(-1, next);
      const int32_t body = Compile(child, loop);
      program->insts[loop].next = body;
      tail = mandatory == 0 ? loop : body;
      mandatory = mandatory == 0 ? 0 : mandatory - 1;
    } else {
      for (int k = node.min; k < node.max; ++k)
        tail = Split(Compile(child, tail), next);
    }
    for (int k = 0; k < mandatory; ++k)
      tail = Compile(child, tail);
    return tail;
  }
};

// What RequiredCodes learns of a node.
struct Literal {
  bool exact;                  // every match of the node is codes
  std::vector<int32_t> codes;  // exact: those codes
  std::vector<int32_t> best;   // the longest run that every match holds
};

// Runs longer than this are not needed: a part of a required run is
// required too.
constexpr size_t kLongestRun = 64;

size_t ByteLength(const std::vector<int32_t>& codes) {
  size_t bytes = 0;
  for (const int32_t code : codes)
    bytes += code > 0xFF ? 2 : 1;
  return bytes;
}

void Consider(std::vector<int32_t>* best, const std::vector<int32_t>& run) {
  if (ByteLength(run) > ByteLength(*best))
    *best = run;
}

// Whether a search string can hold code right after previous: a
// half-width katakana and a voicing mark typed apart would be read as one
// character (ｱﾞ), which a pattern's ｱ and ﾞ never are.
bool CanFollow(int32_t previous, int32_t code) {
  const bool katakana = previous >= 0xA6 && previous <= 0xDD;
  return !katakana || (code != 0xDE && code != 0xDF);
}

// Appends codes to run; a code that cannot follow the run's last one
// starts a new run, the old one being considered for best. False when it
// did.
bool Append(std::vector<int32_t>* run, const std::vector<int32_t>& codes,
            std::vector<int32_t>* best) {
  bool whole = true;
  for (const int32_t code : codes) {
    if (!run->empty() && !CanFollow(run->back(), code)) {
      Consider(best, *run);
      run->clear();
      whole = false;
    }
    if (run->size() < kLongestRun)
      run->push_back(code);
  }
  return whole;
}

// The one folded code of a set that is a character of a search string:
// none for a line feed, the end of a line or NUL.
int32_t SingleCode(const CodeSet& folded) {
  if (folded.ranges.size() != 1 || folded.ranges[0].first != folded.ranges[0].last)
    return -1;
  const int32_t code = folded.ranges[0].first;
  return code <= 0 || code == '\n' ? -1 : code;
}

Literal LiteralOf(const ParsedRegex& parsed, const std::vector<CodeSet>& folded, int index) {
  const RegexNode& node = parsed.nodes[index];
  Literal literal{true, {}, {}};
  switch (node.kind) {
    case NodeKind::Empty:
    case NodeKind::Assert:
      return literal;
    case NodeKind::Set: {
      const int32_t code = SingleCode(folded[node.set]);
      if (code < 0)
        return Literal{false, {}, {}};
      literal.codes = literal.best = {code};
      return literal;
    }
    case NodeKind::Concat: {
      std::vector<int32_t> run;
      for (const int child : node.children) {
        const Literal part = LiteralOf(parsed, folded, child);
        if (part.exact) {
          literal.exact = Append(&run, part.codes, &literal.best) && literal.exact;
          continue;
        }
        literal.exact = false;
        Consider(&literal.best, run);
        Consider(&literal.best, part.best);
        run.clear();
      }
      if (literal.exact)
        literal.codes = run;
      Consider(&literal.best, run);
      return literal;
    }
    case NodeKind::Alternate:
      return Literal{false, {}, {}};
    case NodeKind::Repeat: {
      if (node.min == 0)
        return Literal{false, {}, {}};
      const Literal part = LiteralOf(parsed, folded, node.children[0]);
      literal.best = part.exact ? part.codes : part.best;
      literal.exact = part.exact && node.min == node.max;
      for (int k = 0; literal.exact && k < node.min; ++k)
        literal.exact = Append(&literal.codes, part.codes, &literal.best);
      Consider(&literal.best, literal.codes);
      return literal;
    }
  }
  return literal;
}

}  // namespace

void CompileRegexProgram(const ParsedRegex& parsed, RegexProgram* program) {
  *program = RegexProgram{};
  Compiler compiler{parsed, program};
  const int32_t match = compiler.Emit({RegexOp::Match, RegexAssert::LineStart, -1, -1, -1});
  program->start = compiler.Compile(parsed.root, match);
}

std::vector<int32_t> RequiredCodes(const ParsedRegex& parsed, const std::vector<CodeSet>& folded) {
  return LiteralOf(parsed, folded, parsed.root).best;
}
