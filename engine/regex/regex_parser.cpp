#include "regex/regex_parser.h"

#include <cstring>

#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"

namespace {

// One character of the pattern, decoded as the scanners decode a search
// string: a lead byte with its trail byte, a half-width katakana with its
// voicing mark.
struct PatternChar {
  int32_t code;
  size_t offset;  // in the pattern's bytes
  size_t width;
};

constexpr uint32_t kLastCodePoint = 0x10FFFF;

bool IsAsciiAlphanumeric(int32_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z');
}

int HexDigit(int32_t code) {
  if (code >= '0' && code <= '9')
    return code - '0';
  if (code >= 'A' && code <= 'F')
    return code - 'A' + 10;
  if (code >= 'a' && code <= 'f')
    return code - 'a' + 10;
  return -1;
}

CodeSet SingleCode(int32_t code) {
  CodeSet set;
  AddCode(&set, code);
  return set;
}

CodeSet DigitCodes() {
  CodeSet set;
  AddCodes(&set, '0', '9');
  return set;
}

// Blanks of a line: tab, vertical tab, form feed, return, space, and in
// text the ideographic space 0x8140.
CodeSet SpaceCodes(bool binary) {
  CodeSet set;
  AddCode(&set, '\t');
  AddCodes(&set, 0x0B, '\r');
  AddCode(&set, ' ');
  if (!binary)
    AddCode(&set, 0x8140);
  NormalizeCodeSet(&set);
  return set;
}

// The codes whose Unicode form lies in first..last, and the half-width
// katakana of those with either voicing mark: ｶﾞ is in every range that
// holds ｶ.
CodeSet CodesOfRange(uint32_t first, uint32_t last) {
  const ShiftJisTables& tables = TheShiftJisTables();
  CodeSet set;
  for (int32_t code = 0; code < 0x10000; ++code) {
    const uint16_t unit = tables.toUnicode[code];
    if (unit == kNoForm || unit < first || unit > last)
      continue;
    AddCode(&set, code);
    if (code <= 0xFF && IsHalfWidthKatakana(static_cast<unsigned char>(code)))
      AddCodes(&set, code * 256 + 0xDE, code * 256 + 0xDF);
  }
  NormalizeCodeSet(&set);
  return set;
}

// A member of a class before it is added: a character, or a set (\d).
struct ClassAtom {
  bool isSet;
  SetItem item;        // isSet
  CodeSet codes;       // a character: its typed codes
  int32_t byte;        // a character in a binary search: its value
  uint32_t codePoint;  // a character in text: where it stands in a range
  bool hasCodePoint;
  size_t from, to;  // its characters in the pattern
};

struct Parser {
  const char* pattern;
  std::vector<PatternChar> chars;
  size_t i = 0;
  bool binary;
  ParsedRegex* parsed;
  RegexError* error;
  bool failed = false;

  size_t Count() const { return chars.size(); }
  bool At(size_t k, char meta) const { return k < Count() && chars[k].code == meta; }
  bool At(char meta) const { return At(i, meta); }

  // Fails with the characters from..to of the pattern quoted.
  int Fail(RegexErrorKind kind, size_t from, size_t to) {
    if (failed)
      return -1;
    failed = true;
    error->kind = kind;
    error->position = static_cast<int>(from) + 1;
    size_t used = 0;
    for (size_t k = from; k < to && k < Count(); ++k) {
      if (used + chars[k].width >= kRegexFragmentSize)
        break;
      std::memcpy(error->fragment + used, pattern + chars[k].offset, chars[k].width);
      used += chars[k].width;
    }
    error->fragment[used] = '\0';
    return -1;
  }

  int AddNode(NodeKind kind, size_t at, int64_t size) {
    RegexNode node{};
    node.kind = kind;
    node.position = static_cast<int>(at) + 1;
    node.size = size;
    parsed->nodes.push_back(node);
    return static_cast<int>(parsed->nodes.size()) - 1;
  }

  int AddSet(TypedSet set, size_t at) {
    if (parsed->sets.size() == kMaxRegexSets)
      return Fail(RegexErrorKind::TooLarge, at, at + 1);
    parsed->sets.push_back(std::move(set));
    const int node = AddNode(NodeKind::Set, at, 1);
    parsed->nodes[node].set = static_cast<int>(parsed->sets.size()) - 1;
    return node;
  }

  int AddCodeNode(CodeSet codes, size_t at) {
    return AddSet(TypedSet{{SetItem{std::move(codes), false}}, false}, at);
  }

  int AddAssert(RegexAssert assertion, size_t at) {
    const int node = AddNode(NodeKind::Assert, at, 1);
    parsed->nodes[node].assertion = assertion;
    return node;
  }

  int AddList(NodeKind kind, std::vector<int> children, size_t at) {
    if (failed)
      return -1;
    if (children.size() == 1)
      return children[0];
    if (children.empty())
      return AddNode(NodeKind::Empty, at, 0);
    int64_t size = kind == NodeKind::Alternate ? static_cast<int64_t>(children.size()) - 1 : 0;
    for (int child : children)
      size += parsed->nodes[child].size;
    const int node = AddNode(kind, at, size);
    parsed->nodes[node].children = std::move(children);
    return node;
  }

  // The instructions of child{min,max}, capped just above the limit.
  int64_t RepeatSize(int64_t child, int min, int max) const {
    int64_t size;
    if (max < 0)
      size = min == 0 ? child + 1 : min * child + 1;
    else
      size = min * child + (max - min) * (child + 1);
    return size > kMaxRegexProgram ? kMaxRegexProgram + 1 : size;
  }

  // A literal character: in a binary search a double-byte one is its two
  // bytes.
  int AddLiteral(int32_t code, size_t at) {
    if (!binary || code <= 0xFF)
      return AddCodeNode(SingleCode(code), at);
    return AddList(
        NodeKind::Concat,
        {AddCodeNode(SingleCode(code >> 8), at), AddCodeNode(SingleCode(code & 0xFF), at)}, at);
  }

  // \n: a line feed, after the return of a CR LF line end if there is one.
  int AddNewLine(size_t at) {
    const int ret = AddCodeNode(SingleCode(kLineEndReturn), at);
    const int optional = AddNode(NodeKind::Repeat, at, RepeatSize(1, 0, 1));
    parsed->nodes[optional].min = 0;
    parsed->nodes[optional].max = 1;
    parsed->nodes[optional].children = {ret};
    return AddList(NodeKind::Concat, {optional, AddCodeNode(SingleCode('\n'), at)}, at);
  }

  // A quantifier at k: *, +, ?, {m}, {m,} or {m,n}, each maybe followed by
  // the ? of its lazy form, which matches the same lines. False when there
  // is none; a "{" that starts none is a character.
  bool ReadQuantifier(size_t k, int* min, int* max, size_t* end, bool* tooLarge) const {
    *tooLarge = false;
    if (At(k, '*') || At(k, '+') || At(k, '?')) {
      *min = At(k, '+') ? 1 : 0;
      *max = At(k, '?') ? 1 : -1;
      *end = k + 1;
    } else if (At(k, '{')) {
      size_t p = k + 1;
      int64_t first = 0, second = -1;
      if (!ReadNumber(&p, &first))
        return false;
      if (At(p, ',')) {
        ++p;
        int64_t bound;
        second = ReadNumber(&p, &bound) ? bound : -1;
      } else {
        second = first;
      }
      if (!At(p, '}'))
        return false;
      *end = p + 1;
      *tooLarge = first > kMaxRegexRepeat || second > kMaxRegexRepeat;
      *min = static_cast<int>(first > kMaxRegexRepeat ? kMaxRegexRepeat : first);
      *max = static_cast<int>(second > kMaxRegexRepeat ? kMaxRegexRepeat : second);
    } else {
      return false;
    }
    if (At(*end, '?'))
      ++*end;
    return true;
  }

  // Decimal digits at *p, saturated above kMaxRegexRepeat; false for none.
  bool ReadNumber(size_t* p, int64_t* value) const {
    const size_t start = *p;
    *value = 0;
    while (*p < Count() && chars[*p].code >= '0' && chars[*p].code <= '9') {
      *value = *value * 10 + (chars[*p].code - '0');
      if (*value > kMaxRegexRepeat)
        *value = kMaxRegexRepeat + 1;
      ++*p;
    }
    return *p != start;
  }

  int ParseAlternation(int depth) {
    const size_t start = i;
    std::vector<int> children{ParseConcat(depth)};
    while (!failed && At('|')) {
      ++i;
      children.push_back(ParseConcat(depth));
    }
    if (failed)
      return -1;
    return AddList(NodeKind::Alternate, std::move(children), start);
  }

  int ParseConcat(int depth) {
    const size_t start = i;
    std::vector<int> children;
    while (!failed && i < Count() && !At('|') && !At(')')) {
      bool repeatable = true;
      int node = ParseAtom(depth, &repeatable);
      node = ParseQuantifiers(node, repeatable);
      children.push_back(node);
    }
    if (failed)
      return -1;
    return AddList(NodeKind::Concat, std::move(children), start);
  }

  int ParseQuantifiers(int node, bool repeatable) {
    int min, max;
    size_t end;
    bool tooLarge;
    while (!failed && ReadQuantifier(i, &min, &max, &end, &tooLarge)) {
      if (!repeatable)
        return Fail(RegexErrorKind::NothingToRepeat, i, end);
      if (tooLarge)
        return Fail(RegexErrorKind::RepeatTooLarge, i, end);
      if (max >= 0 && min > max)
        return Fail(RegexErrorKind::RepeatOrder, i, end);
      const int64_t size = RepeatSize(parsed->nodes[node].size, min, max);
      if (size > kMaxRegexProgram)
        return Fail(RegexErrorKind::TooLarge, i, end);
      const int repeat = AddNode(NodeKind::Repeat, i, size);
      parsed->nodes[repeat].min = min;
      parsed->nodes[repeat].max = max;
      parsed->nodes[repeat].children = {node};
      node = repeat;
      repeatable = false;
      i = end;
    }
    return node;
  }

  int ParseAtom(int depth, bool* repeatable) {
    const size_t at = i;
    const int32_t code = chars[i].code;
    int min, max;
    size_t end;
    bool tooLarge;
    switch (code) {
      case '(':
        return ParseGroup(depth);
      case '[':
        return ParseClass();
      case '.':
        ++i;
        return AddSet(TypedSet{{}, true}, at);
      case '^':
      case '$':
        ++i;
        *repeatable = false;
        return AddAssert(code == '^' ? RegexAssert::LineStart : RegexAssert::LineEnd, at);
      case '\\':
        return ParseEscape(repeatable);
      default:
        break;
    }
    if (ReadQuantifier(i, &min, &max, &end, &tooLarge))
      return Fail(RegexErrorKind::NothingToRepeat, i, end);
    ++i;
    return AddLiteral(code, at);
  }

  int ParseGroup(int depth) {
    const size_t open = i;
    if (depth >= kMaxRegexNesting)
      return Fail(RegexErrorKind::TooDeep, open, open + 1);
    ++i;
    if (At('?')) {
      if (!At(i + 1, ':'))
        return Fail(RegexErrorKind::UnsupportedGroup, open, open + 3);
      i += 2;
    }
    const int node = ParseAlternation(depth + 1);
    if (failed)
      return -1;
    if (!At(')'))
      return Fail(RegexErrorKind::UnclosedGroup, open, open + 1);
    ++i;
    return node;
  }

  // The escape at i outside a class.
  int ParseEscape(bool* repeatable) {
    const size_t at = i;
    if (i + 1 == Count())
      return Fail(RegexErrorKind::TrailingBackslash, at, at + 1);
    const int32_t letter = chars[i + 1].code;
    if (letter == 'b' || letter == 'B') {
      i += 2;
      *repeatable = false;
      return AddAssert(letter == 'b' ? RegexAssert::WordBoundary : RegexAssert::NotWordBoundary,
                       at);
    }
    if (letter == 'n') {
      i += 2;
      return AddNewLine(at);
    }
    ClassAtom atom;
    if (!ParseClassEscape(&atom))
      return -1;
    if (atom.isSet)
      return AddSet(TypedSet{{atom.item}, false}, at);
    return binary ? AddLiteral(atom.byte, at) : AddCodeNode(atom.codes, at);
  }

  // An escape that a class may hold too, at i: \d \D \w \W \s \S, \t, \n
  // (a line feed), \xHH, \x{H...} and a character that is no ASCII letter
  // or digit standing for itself.
  bool ParseClassEscape(ClassAtom* atom) {
    const size_t at = i;
    if (i + 1 == Count()) {
      Fail(RegexErrorKind::TrailingBackslash, at, at + 1);
      return false;
    }
    const int32_t letter = chars[i + 1].code;
    i += 2;
    atom->from = at;
    atom->to = i;
    atom->isSet = false;
    switch (letter) {
      case 'd':
      case 'D':
      case 'w':
      case 'W':
      case 's':
      case 'S': {
        atom->isSet = true;
        const int32_t lower = letter | 0x20;
        atom->item.codes = lower == 'd'   ? DigitCodes()
                           : lower == 'w' ? WordCodes()
                                          : SpaceCodes(binary);
        atom->item.complemented = letter != lower;
        return true;
      }
      case 't':
        return SetCharacter(atom, '\t');
      case 'n':
        return SetCharacter(atom, '\n');
      case 'x':
        return ParseHex(atom);
      default:
        break;
    }
    if (IsAsciiAlphanumeric(letter)) {
      Fail(RegexErrorKind::UnknownEscape, at, i);
      return false;
    }
    return SetLiteral(atom, letter);
  }

  // \xHH or \x{H...}, i after the x.
  bool ParseHex(ClassAtom* atom) {
    const size_t at = atom->from;
    uint64_t value = 0;
    if (At('{')) {
      size_t p = i + 1;
      while (p < Count() && HexDigit(chars[p].code) >= 0) {
        value = value * 16 + static_cast<uint64_t>(HexDigit(chars[p].code));
        if (value > kLastCodePoint)
          value = kLastCodePoint + 1;
        ++p;
      }
      const bool closed = p > i + 1 && At(p, '}');
      i = closed ? p + 1 : p;
      if (!closed) {
        Fail(RegexErrorKind::BadHexEscape, at, i < Count() ? i + 1 : i);
        return false;
      }
    } else {
      for (int k = 0; k < 2; ++k, ++i) {
        const int digit = i < Count() ? HexDigit(chars[i].code) : -1;
        if (digit < 0) {
          Fail(RegexErrorKind::BadHexEscape, at, i < Count() ? i + 1 : i);
          return false;
        }
        value = value * 16 + static_cast<uint64_t>(digit);
      }
    }
    atom->to = i;
    if (value > kLastCodePoint) {
      Fail(RegexErrorKind::CodePointTooLarge, at, i);
      return false;
    }
    if (value >= 0xD800 && value <= 0xDFFF) {
      Fail(RegexErrorKind::BadHexEscape, at, i);
      return false;
    }
    if (binary && value > 0xFF) {
      Fail(RegexErrorKind::BinaryCodeTooLarge, at, i);
      return false;
    }
    const auto codePoint = static_cast<uint32_t>(value);
    atom->byte = static_cast<int32_t>(value);
    atom->codePoint = codePoint;
    atom->hasCodePoint = true;
    atom->codes = binary ? SingleCode(atom->byte) : CodesOfCodePoint(codePoint);
    return true;
  }

  // A control character named by an escape, the same in every code.
  bool SetCharacter(ClassAtom* atom, int32_t code) {
    atom->codes = SingleCode(code);
    atom->byte = code;
    atom->codePoint = static_cast<uint32_t>(code);
    atom->hasCodePoint = true;
    return true;
  }

  // A character of the pattern standing for itself.
  bool SetLiteral(ClassAtom* atom, int32_t code) {
    atom->codes = SingleCode(code);
    atom->byte = code;
    const uint16_t unit = code < 0x10000 ? TheShiftJisTables().toUnicode[code] : kNoForm;
    atom->hasCodePoint = unit != kNoForm;
    atom->codePoint = unit;
    return true;
  }

  // A member of a class at i, or the start of a range.
  bool ParseClassAtom(ClassAtom* atom) {
    if (At('\\'))
      return ParseClassEscape(atom);
    if (At('[') && At(i + 1, ':')) {
      Fail(RegexErrorKind::UnsupportedClass, i, i + 2);
      return false;
    }
    atom->isSet = false;
    atom->from = i;
    atom->to = ++i;
    return SetLiteral(atom, chars[atom->from].code);
  }

  // A byte of a binary search's class; false after the error for a
  // double-byte character.
  bool CheckByte(const ClassAtom& atom) {
    if (!binary || atom.isSet || atom.byte <= 0xFF)
      return true;
    Fail(RegexErrorKind::BinaryDoubleByte, atom.from, atom.to);
    return false;
  }

  // The range from first to last: in text by their Unicode forms, in a
  // binary search by byte.
  bool AddRange(const ClassAtom& first, const ClassAtom& last, std::vector<SetItem>* items) {
    for (const ClassAtom* end : {&first, &last})
      if (end->isSet || (!binary && !end->hasCodePoint)) {
        Fail(RegexErrorKind::RangeEnd, end->from, end->to);
        return false;
      }
    if (!CheckByte(first) || !CheckByte(last))
      return false;
    const int64_t low = binary ? first.byte : first.codePoint;
    const int64_t high = binary ? last.byte : last.codePoint;
    if (low > high) {
      Fail(RegexErrorKind::RangeOrder, first.from, last.to);
      return false;
    }
    CodeSet codes;
    if (binary)
      AddCodes(&codes, static_cast<int32_t>(low), static_cast<int32_t>(high));
    else
      codes = CodesOfRange(static_cast<uint32_t>(low), static_cast<uint32_t>(high));
    items->push_back(SetItem{std::move(codes), false});
    return true;
  }

  int ParseClass() {
    const size_t open = i;
    TypedSet set{{}, false};
    ++i;
    if (At('^')) {
      set.negated = true;
      ++i;
    }
    for (bool first = true;; first = false) {
      if (i == Count())
        return Fail(RegexErrorKind::UnclosedClass, open, open + 1);
      if (At(']') && !first)
        break;
      ClassAtom atom;
      if (!ParseClassAtom(&atom))
        return -1;
      if (At('-') && i + 1 < Count() && !At(i + 1, ']')) {
        ++i;
        ClassAtom last;
        if (!ParseClassAtom(&last) || !AddRange(atom, last, &set.items))
          return -1;
      } else if (atom.isSet) {
        set.items.push_back(atom.item);
      } else {
        if (!CheckByte(atom))
          return -1;
        set.items.push_back(SetItem{atom.codes, false});
      }
    }
    ++i;
    return AddSet(std::move(set), open);
  }
};

// The characters of the pattern; false with the error for a lead byte at
// its end.
bool DecodePattern(const char* pattern, std::vector<PatternChar>* chars, RegexError* error) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(pattern);
  for (size_t p = 0; bytes[p] != 0;) {
    const unsigned char byte = bytes[p];
    const unsigned char next = bytes[p + 1];
    if (IsLeadByte(byte) && next == 0) {
      error->kind = RegexErrorKind::CutCharacter;
      error->position = static_cast<int>(chars->size()) + 1;
      error->fragment[0] = '\0';
      return false;
    }
    const bool pair = IsLeadByte(byte) || (IsHalfWidthKatakana(byte) && IsVoicingMark(next));
    chars->push_back({pair ? byte * 256 + next : byte, p, pair ? 2u : 1u});
    p += pair ? 2 : 1;
  }
  return true;
}

}  // namespace

CodeSet CodesOfCodePoint(uint32_t codePoint) {
  CodeSet set;
  if (codePoint < 0x10000) {
    const ShiftJisTables& tables = TheShiftJisTables();
    for (int32_t code = 0; code < 0x10000; ++code)
      if (tables.toUnicode[code] == codePoint)
        AddCode(&set, code);
  }
  NormalizeCodeSet(&set);
  return set;
}

CodeSet WordCodes() {
  CodeSet set;
  AddCodes(&set, '0', '9');
  AddCodes(&set, 'A', 'Z');
  AddCode(&set, '_');
  AddCodes(&set, 'a', 'z');
  return set;
}

bool ParseRegex(const char* pattern, bool binary, ParsedRegex* parsed, RegexError* error) {
  *parsed = ParsedRegex{};
  parsed->binary = binary;
  Parser parser{pattern, {}, 0, binary, parsed, error};
  if (!DecodePattern(pattern, &parser.chars, error))
    return false;
  parsed->root = parser.ParseAlternation(0);
  if (!parser.failed && parser.i < parser.Count())  // a ")" that no "(" opened
    parser.Fail(RegexErrorKind::UnopenedGroup, parser.i, parser.i + 1);
  return !parser.failed;
}
