#include "regex/regex.h"

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "regex/regex_chars.h"
#include "regex/regex_classes.h"
#include "regex/regex_dfa.h"
#include "regex/regex_parser.h"
#include "regex/regex_program.h"
#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

// A text search has an automaton for Shift-JIS, EUC-JP and ISO-2022-JP
// files, whose characters are code page 932 codes, and one for UTF-8 and
// UTF-16 files; a binary search one for bytes.
struct Regex {
  RegexProgram program;
  bool binary;
  RegexAutomaton automata[2];
  std::string literal;
};

struct RegexCache {
  const Regex* regex;
  size_t budget;
  bool started[2];
  RegexDfa dfa[2];
  // The bytes that the idle state passes: for Shift-JIS or bytes, UTF-8,
  // UTF-16, EUC-JP, ISO-2022-JP.
  bool idleMade[5];
  IdleBytes idle[5];
};

namespace {

bool SetHoldsLineFeed(const CodeSet& set) {
  return ContainsCode(set, '\n') || ContainsCode(set, kLineEndReturn);
}

void BuildAutomaton(const ParsedRegex& parsed, const RegexProgram& program, CodeFamily family,
                    SearchOptions options, RegexAutomaton* automaton) {
  automaton->program = &program;
  automaton->crossesLines = false;
  // Sets that match alike share a row of the class table.
  std::map<std::vector<std::pair<int32_t, int32_t>>, int32_t> seen;
  std::vector<CodeSet> sets;
  for (const TypedSet& typed : parsed.sets) {
    CodeSet matched = MatchedCodes(typed, family, options);
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (const CodeRange& range : matched.ranges)
      ranges.emplace_back(range.first, range.last);
    const auto found = seen.emplace(std::move(ranges), static_cast<int32_t>(sets.size()));
    if (found.second) {
      automaton->crossesLines = automaton->crossesLines || SetHoldsLineFeed(matched);
      sets.push_back(std::move(matched));
    }
    automaton->setOf.push_back(found.first->second);
  }
  CodeSet word;
  if (program.usesWords)
    word = MatchedCodes(TypedSet{{SetItem{WordCodes(), false}}, false}, family, options);
  BuildCodeClasses(sets, program.usesWords ? &word : nullptr, &automaton->classes);
}

// The literal's Shift-JIS bytes: a code above 0xFF is two.
std::string LiteralText(const std::vector<int32_t>& codes) {
  std::string text;
  for (const int32_t code : codes) {
    if (code > 0xFF)
      text.push_back(static_cast<char>(code >> 8));
    text.push_back(static_cast<char>(code & 0xFF));
  }
  return text;
}

std::string RequiredLiteral(const ParsedRegex& parsed, CodeFamily family, SearchOptions options) {
  std::vector<CodeSet> folded;
  for (const TypedSet& set : parsed.sets)
    folded.push_back(FoldedCodes(set, family, options));
  return LiteralText(RequiredCodes(parsed, folded));
}

// The lines as the automaton's flags decide them. A line is reported when
// the first step after its line feed is known: a match that took that line
// feed counts for it.
struct LineReport {
  RegexLineFound found;
  void* context;
  RegexLine current{1, 0, 0};
  bool currentMatched = false;
  RegexLine previous{0, 0, 0};
  bool previousMatched = false;
  bool hasPrevious = false;
  bool stopped = false;
};

void Report(LineReport* report, const RegexLine& line) {
  if (!report->stopped)
    report->stopped = !report->found(report->context, line);
}

void TakeFlags(LineReport* report, uint32_t flags) {
  if (report->hasPrevious) {
    report->hasPrevious = false;
    if (report->previousMatched || (flags & kMatchLineBefore) != 0)
      Report(report, report->previous);
  }
  if ((flags & kMatchInLine) != 0)
    report->currentMatched = true;
}

// The line feed that ends the current line, end being the index after it.
void EndLine(LineReport* report, size_t end) {
  report->current.end = end;
  report->previous = report->current;
  report->previousMatched = report->currentMatched;
  report->hasPrevious = true;
  report->current = RegexLine{report->current.number + 1, end, end};
  report->currentMatched = false;
}

// The index after the next line feed from byte i, or size.
template <typename Chars>
size_t SkipLine(Chars* chars, const ShiftJisTables& tables, const unsigned char* data, size_t i,
                size_t size, bool* lineFeed) {
  while (i < size) {
    int32_t code;
    i = chars->Next(tables, data, i, size, &code);
    if (code == '\n') {
      *lineFeed = true;
      return i;
    }
  }
  *lineFeed = false;
  return size;
}

// The index after the run of byte from i, data[i] being byte.
size_t RunEnd(const unsigned char* data, size_t i, size_t size, unsigned char byte) {
  const uint64_t pattern = 0x0101010101010101ull * byte;
  while (i + 8 <= size) {
    uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    if (word != pattern)
      break;
    i += 8;
  }
  while (i < size && data[i] == byte)
    ++i;
  return i;
}

template <typename Chars>
void ScanText(RegexDfa* dfa, const IdleBytes& idle, const unsigned char* data, size_t size,
              LineReport* report) {
  const ShiftJisTables& tables = TheShiftJisTables();
  const CodeClasses& classes = dfa->automaton->classes;
  const bool crossesLines = dfa->automaton->crossesLines;
  Chars chars;
  uint32_t state = DfaStartState(dfa, Before::TextStart);
  size_t i = 0;
  while (i < size && !report->stopped) {
    if (state == kIdleState && !report->hasPrevious) {
      i = Chars::SkipIdle(idle, data, i, size);
      if (i == size)
        break;
    }
    int32_t code;
    i = chars.Next(tables, data, i, size, &code);
    if (code < 0)
      continue;
    if (code == '\r' && chars.LineFeedAt(data, i, size))
      code = kLineEndReturn;
    const uint32_t before = state;
    const uint32_t flags = DfaStep(dfa, &state, ClassOfCode(classes, code));
    if (flags != 0 || report->hasPrevious)
      TakeFlags(report, flags);
    // A run of one ASCII character that leaves the state as it is, such as
    // a ruler of = or padding, passes at once: each is a character of its
    // own.
    if (state == before && flags == 0 && Chars::kAsciiBytesAreCharacters && code >= 0 &&
        code < 0x80 && code != '\n' && code != '\r' && i < size && data[i] == code) {
      i = RunEnd(data, i, size, static_cast<unsigned char>(code));
      continue;
    }
    if (code == '\n') {
      EndLine(report, i);
    } else if (report->currentMatched && !crossesLines) {
      // Nothing after a match changes the line, and no thread lives past
      // its end.
      bool lineFeed;
      i = SkipLine(&chars, tables, data, i, size, &lineFeed);
      if (lineFeed) {
        EndLine(report, i);
        state = DfaStartState(dfa, Before::LineFeed);
      }
    }
  }
  if (report->stopped)
    return;
  TakeFlags(report, DfaEndFlags(dfa, state));
  if (report->current.start < size && report->currentMatched) {
    report->current.end = size;
    Report(report, report->current);
  }
}

// EUC-JP and ISO-2022-JP files give the codes of Shift-JIS ones.
bool IsUnicode(FileEncoding encoding) {
  return encoding == FileEncoding::Utf8 || encoding == FileEncoding::Utf16Le ||
         encoding == FileEncoding::Utf16Be;
}

RegexDfa* DfaFor(RegexCache* cache, FileEncoding encoding) {
  const int k = !cache->regex->binary && IsUnicode(encoding) ? 1 : 0;
  if (!cache->started[k]) {
    StartRegexDfa(&cache->dfa[k], &cache->regex->automata[k], cache->budget);
    cache->started[k] = true;
  }
  return &cache->dfa[k];
}

// Scans with the idle bytes of Chars, made at its first text.
template <typename Chars>
void Scan(RegexCache* cache, RegexDfa* dfa, int kind, const unsigned char* data, size_t size,
          LineReport* report) {
  if (!cache->idleMade[kind]) {
    const std::vector<uint8_t>& keeps = dfa->keepsIdle;
    Chars::FillIdle(
        TheShiftJisTables(), dfa->automaton->classes, [&keeps](int cls) { return keeps[cls] != 0; },
        &cache->idle[kind]);
    cache->idleMade[kind] = true;
  }
  ScanText<Chars>(dfa, cache->idle[kind], data, size, report);
}

bool StopAtFirst(void* context, const RegexLine&) {
  *static_cast<bool*>(context) = true;
  return false;
}

}  // namespace

Regex* CompileRegex(const char* pattern, SearchOptions options, RegexError* error) {
  const bool binary = (options & MODE_BINARY) != 0;
  ParsedRegex parsed;
  if (!ParseRegex(pattern, binary, &parsed, error))
    return nullptr;
  auto* regex = new (std::nothrow) Regex;
  if (regex == nullptr)
    return nullptr;
  regex->binary = binary;
  CompileRegexProgram(parsed, &regex->program);
  const CodeFamily first = binary ? CodeFamily::Bytes : CodeFamily::ShiftJis;
  BuildAutomaton(parsed, regex->program, first, options, &regex->automata[0]);
  if (!binary)
    BuildAutomaton(parsed, regex->program, CodeFamily::Unicode, options, &regex->automata[1]);
  regex->literal = RequiredLiteral(parsed, first, options);
  return regex;
}

void FreeRegex(Regex* regex) { delete regex; }

bool RegexCrossesLines(const Regex& regex) {
  return regex.automata[0].crossesLines || (!regex.binary && regex.automata[1].crossesLines);
}

bool GetRegexLiteral(const Regex& regex, char* out, size_t size) {
  if (size == 0)
    return false;
  size_t used = 0;
  const std::string& literal = regex.literal;
  while (used < literal.size()) {
    const bool pair = !regex.binary && IsLeadByte(static_cast<unsigned char>(literal[used])) &&
                      used + 1 < literal.size();
    const bool katakanaPair = !regex.binary && used + 1 < literal.size() &&
                              IsHalfWidthKatakana(static_cast<unsigned char>(literal[used])) &&
                              IsVoicingMark(static_cast<unsigned char>(literal[used + 1]));
    const size_t width = pair || katakanaPair ? 2 : 1;
    if (used + width >= size)
      break;
    used += width;
  }
  std::memcpy(out, literal.data(), used);
  out[used] = '\0';
  return used != 0;
}

RegexCache* NewRegexCache(const Regex& regex, size_t budget) {
  auto* cache = new (std::nothrow) RegexCache;
  if (cache == nullptr)
    return nullptr;
  cache->regex = &regex;
  // Offsets of the transition table fit in 29 bits.
  constexpr size_t kLargestBudget = size_t{1} << 30;
  cache->budget = budget < kLargestBudget ? budget : kLargestBudget;
  cache->started[0] = cache->started[1] = false;
  for (bool& made : cache->idleMade)
    made = false;
  return cache;
}

void FreeRegexCache(RegexCache* cache) { delete cache; }

uint64_t RegexCacheClears(const RegexCache& cache) {
  return (cache.started[0] ? cache.dfa[0].clears : 0) +
         (cache.started[1] ? cache.dfa[1].clears : 0);
}

void FindRegexLines(RegexCache* cache, FileEncoding encoding, const unsigned char* data,
                    size_t size, RegexLineFound found, void* context) {
  RegexDfa* dfa = DfaFor(cache, encoding);
  LineReport report;
  report.found = found;
  report.context = context;
  if (cache->regex->binary) {
    Scan<ByteChars>(cache, dfa, 0, data, size, &report);
    return;
  }
  switch (encoding) {
    case FileEncoding::ShiftJis:
      Scan<ShiftJisChars>(cache, dfa, 0, data, size, &report);
      break;
    case FileEncoding::Utf8:
      Scan<UnicodeChars<FileEncoding::Utf8>>(cache, dfa, 1, data, size, &report);
      break;
    case FileEncoding::Utf16Le:
      Scan<UnicodeChars<FileEncoding::Utf16Le>>(cache, dfa, 2, data, size, &report);
      break;
    case FileEncoding::Utf16Be:
      Scan<UnicodeChars<FileEncoding::Utf16Be>>(cache, dfa, 2, data, size, &report);
      break;
    case FileEncoding::EucJp:
      Scan<EucJpChars>(cache, dfa, 3, data, size, &report);
      break;
    case FileEncoding::Iso2022Jp:
      Scan<JisChars>(cache, dfa, 4, data, size, &report);
      break;
  }
}

bool RegexMatchesLine(RegexCache* cache, FileEncoding encoding, const unsigned char* data,
                      size_t size) {
  bool matched = false;
  FindRegexLines(cache, encoding, data, size, StopAtFirst, &matched);
  return matched;
}
