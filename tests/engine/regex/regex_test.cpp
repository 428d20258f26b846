/*
 * Checks the regular expressions from compiling to reported lines. A pattern becomes a Regex, a
 * RegexCache is made from it, and texts are searched through that cache, line by line, with a
 * callback for each matching line. Test texts are written in Shift-JIS and converted, so that one
 * table of cases can require the same answer in six encodings. Other tests look at the literal
 * taken from a pattern, at the bound on the cache's memory, and at the errors of patterns that do
 * not compile.
 */
#include "regex/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/jis_chars.h"
#include "unicode_fixture.h"

namespace {

// No flag set means that case and width are both ignored.
constexpr SearchOptions kFolded = 0;
constexpr SearchOptions kExact = MODE_MATCH_CASE | MODE_MATCH_WIDTH;

std::string Utf16(const std::string& shiftJis, bool bigEndian) {
  std::string out;
  for (const uint16_t unit : UnitsOf(shiftJis))
    AppendUnit(unit, bigEndian, &out);
  return out;
}

// The characters of a Shift-JIS text: ASCII, half-width katakana and
// double-byte codes.
std::vector<int32_t> CodesOf(const std::string& shiftJis) {
  std::vector<int32_t> codes;
  for (size_t i = 0; i < shiftJis.size(); ++i) {
    int32_t code = static_cast<unsigned char>(shiftJis[i]);
    // A lead byte takes the next byte with it, so 0x82 0xA0 becomes 0x82A0. At the end of the text
    // it stays a code of its own.
    if (IsLeadByte(static_cast<unsigned char>(code)) && i + 1 < shiftJis.size())
      code = code * 256 + static_cast<unsigned char>(shiftJis[++i]);
    codes.push_back(code);
  }
  return codes;
}

// EUC-JP or ISO-2022-JP (which opens each run of a set with its escape
// sequence and goes back to ASCII before each line feed), from Shift-JIS;
// false when a character has no row and cell.
bool JisEncoded(const std::string& shiftJis, bool euc, std::string* out) {
  enum { kAscii, kKatakana, kKanji } set = kAscii;
  auto choose = [&](int wanted, const char* escape) {
    // EUC-JP marks the set in the bytes themselves and needs no escape sequence. In ISO-2022-JP
    // one is written only when the set changes.
    if (!euc && set != wanted)
      *out += escape;
    set = static_cast<decltype(set)>(wanted);
  };
  for (const int32_t code : CodesOf(shiftJis)) {
    unsigned char j1, j2;
    if (code < 0x80) {
      choose(kAscii, "\x1B(B");
      out->push_back(static_cast<char>(code));
    } else if (code <= 0xDF && code >= 0xA1) {
      // Half-width katakana keep their byte behind 0x8E in EUC-JP and lose the high bit in
      // ISO-2022-JP: 0xB1 becomes 0x31.
      choose(kKatakana, "\x1B(I");
      *out += euc ? std::string{'\x8E', static_cast<char>(code)}
                  : std::string(1, static_cast<char>(code - 0x80));
    } else if (JisOfShiftJis(code, &j1, &j2)) {
      choose(kKanji, "\x1B$B");
      // Both encodings use the same row and cell bytes; EUC-JP sets the high bit. 設 is 0x40 0x5F
      // in one and 0xC0 0xDF in the other.
      const unsigned char high = euc ? 0x80 : 0;
      *out += std::string{static_cast<char>(j1 | high), static_cast<char>(j2 | high)};
    } else {
      return false;
    }
  }
  // Closes a run that reaches the end of the text, so that the result ends in ASCII.
  choose(kAscii, "\x1B(B");
  return true;
}

// The text in an encoding, from its Shift-JIS form; false when it has none.
bool Encoded(const std::string& shiftJis, FileEncoding encoding, std::string* out) {
  // The JIS conversion appends, so old contents have to go first. After a false result the text
  // may hold the part converted so far.
  out->clear();
  switch (encoding) {
    case FileEncoding::ShiftJis:
      *out = shiftJis;
      return true;
    case FileEncoding::Utf8:
      *out = Utf8Of(shiftJis);
      return true;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
      *out = Utf16(shiftJis, encoding == FileEncoding::Utf16Be);
      return true;
    case FileEncoding::EucJp:
    case FileEncoding::Iso2022Jp:
      return JisEncoded(shiftJis, encoding == FileEncoding::EucJp, out);
  }
  return false;
}

// Shift-JIS has to stay first: Matches takes its answer as the one the other encodings are
// compared with.
constexpr FileEncoding kEncodings[] = {FileEncoding::ShiftJis, FileEncoding::Utf8,
                                       FileEncoding::Utf16Le,  FileEncoding::Utf16Be,
                                       FileEncoding::EucJp,    FileEncoding::Iso2022Jp};

// Collects each reported line in the vector passed as context; true asks the search to go on.
bool AddLine(void* context, const RegexLine& line) {
  static_cast<std::vector<RegexLine>*>(context)->push_back(line);
  return true;
}

// Owns a pattern and its cache for the length of a test. Every search through one object uses the
// same cache, so a later search starts with what earlier ones left there.
struct Compiled {
  // A pattern that fails leaves both pointers null, with the reason in error; tests that expect
  // success check regex first.
  Compiled(const char* pattern, SearchOptions options, size_t budget = kRegexCacheBudget)
      : regex(CompileRegex(pattern, options, &error)),
        cache(regex != nullptr ? NewRegexCache(*regex, budget) : nullptr) {}
  // The cache was made from the regex, so it is freed first.
  ~Compiled() {
    FreeRegexCache(cache);
    FreeRegex(regex);
  }
  std::vector<RegexLine> Lines(const std::string& text,
                               FileEncoding encoding = FileEncoding::ShiftJis) {
    std::vector<RegexLine> lines;
    FindRegexLines(cache, encoding, reinterpret_cast<const unsigned char*>(text.data()),
                   text.size(), AddLine, &lines);
    return lines;
  }
  std::vector<int64_t> Numbers(const std::string& text,
                               FileEncoding encoding = FileEncoding::ShiftJis) {
    std::vector<int64_t> numbers;
    for (const RegexLine& line : Lines(text, encoding))
      numbers.push_back(line.number);
    return numbers;
  }
  // The order of these three members matters, because members are initialized in the order of
  // their declaration: error must exist when CompileRegex fills it, and regex must be set when the
  // cache is made.
  RegexError error;
  Regex* regex;
  RegexCache* cache;
};

// Whether the one-line Shift-JIS text holds a match, asked as a line, in
// each encoding that has its characters; the encodings must agree.
bool Matches(const char* pattern, SearchOptions options, const std::string& line) {
  Compiled compiled(pattern, options);
  EXPECT_NE(compiled.regex, nullptr) << pattern;
  // Without a regex there is no cache to search with, so the failure is recorded and the case
  // ends.
  if (compiled.regex == nullptr)
    return false;
  const bool binary = (options & MODE_BINARY) != 0;
  bool first = false;
  for (const FileEncoding encoding : kEncodings) {
    std::string text;
    // Characters without a JIS row and cell have no form here, so that encoding is passed over.
    if (!Encoded(line, encoding, &text))
      continue;
    const bool matched = RegexMatchesLine(
        compiled.cache, encoding, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    if (encoding == FileEncoding::ShiftJis)
      first = matched;
    else
      EXPECT_EQ(matched, first) << pattern << " in encoding " << static_cast<int>(encoding);
    // In a binary search the bytes themselves are matched, and those differ between encodings, so
    // only the Shift-JIS form is asked.
    if (binary)
      break;
  }
  return first;
}

struct MatchCase {
  const char* pattern;
  SearchOptions options;
  const char* line;
  bool matches;
};

void ExpectMatches(const std::vector<MatchCase>& cases) {
  for (const MatchCase& c : cases)
    EXPECT_EQ(Matches(c.pattern, c.options, c.line), c.matches)
        << c.pattern << " with options " << c.options << " on " << c.line;
}

TEST(RegexFolding, PatternsFoldAsSearchStrings) {
  // Each flag switches off one kind of folding: with MODE_MATCH_CASE alone "abc" still meets its
  // full-width form. Folding reaches classes too, so [^a] refuses A. It also decides word
  // boundaries: ｙ folds to a letter and leaves no \b after x, but with width kept apart it is no
  // word character.
  ExpectMatches({
      {"abc", kFolded, "xABCx", true},           {"abc", kFolded, "ａｂｃ", true},
      {"abc", MODE_MATCH_CASE, "ABC", false},    {"abc", MODE_MATCH_CASE, "ａｂｃ", true},
      {"abc", MODE_MATCH_WIDTH, "ABC", true},    {"abc", MODE_MATCH_WIDTH, "ａｂｃ", false},
      {"ガイド", kFolded, "ｶﾞｲﾄﾞを読む", true},  {"ガイド", MODE_MATCH_WIDTH, "ｶﾞｲﾄﾞ", false},
      {"ｶﾞｲﾄﾞ", kFolded, "ガイド", true},        {"[ア-ン]", kFolded, "ｱ", true},
      {"[ア-ン]", MODE_MATCH_WIDTH, "ｱ", false}, {"^[ア-ン]+$", kFolded, "ｶﾞｲﾄﾞ", true},
      {"[a-c]+", kFolded, "ＢＡＣ", true},       {"[^a]", kFolded, "A", false},
      {"[^a]", MODE_MATCH_CASE, "A", true},      {"\\d", kFolded, "１", true},
      {"\\d", MODE_MATCH_WIDTH, "１", false},    {"\\s", kExact, "　", true},
      {"x\\bｙ", kFolded, "xｙ", false},         {"x\\bｙ", MODE_MATCH_WIDTH, "xｙ", true},
  });
}

TEST(RegexCharacters, DotAndClassesTakeWholeCharacters) {
  // The anchored patterns count characters: ^.$ takes あ and the pair ｶﾞ as one each, though both
  // are two bytes in Shift-JIS.
  ExpectMatches({
      {"^.$", kFolded, "あ", true},
      {"^.$", kFolded, "ｶﾞ", true},
      {"^..$", kFolded, "あ", false},
      {"^.$", kFolded, "ab", false},
      // A trail byte is no character of its own: 0x5C of 表 is no
      // backslash, 0x41 of ア no A.
      {"\\\\", kExact, "表", false},
      {"A", kExact, "ア", false},
      {"[\\\\A]", kExact, "表ア", false},
      {"表", kExact, "表", true},
      {"^ソ\\\\$", kExact, "ソ\\", true},
      // ｶﾞ is one character: neither ｶ nor ﾞ is found inside it.
      {"ｶ", kExact, "ｶﾞ", false},
      {"ﾞ", kExact, "ｶﾞ", false},
      {"ｶ$", kExact, "ｶﾞ", false},
      {"^[ｱ-ﾝ]$", kExact, "ｶﾞ", true},
      {"^[ｶ]$", kExact, "ｶﾞ", false},
  });
}

TEST(RegexCharacters, RangesGoByUnicode) {
  // Half-width ｶﾀｶﾅ lie outside [ァ-ヶ] here because kExact keeps the widths apart.
  ExpectMatches({
      // 亜 (0x889F) comes before 一 (0x88EA) in code order, not in Unicode.
      {"^[一-龠]+$", kExact, "亜一龠漢字", true},
      {"[一-龠]", kExact, "あア", false},
      {"^[ぁ-ん]+$", kExact, "ひらがな", true},
      {"^[ァ-ヶ]+$", kExact, "カタカナヴヶ", true},
      {"[ァ-ヶ]", kExact, "ｶﾀｶﾅ", false},
      {"[\\x{3041}-\\x{3093}]", kExact, "ん", true},
  });
}

TEST(RegexCharacters, HexEscapesAreCodePoints) {
  // An escape goes through the same folding as a typed character, so \x{30AC}, which is ガ, meets
  // the half-width pair.
  ExpectMatches({
      {"\\x{3042}", kExact, "あ", true},
      {"\\x41\\x{5C}", kExact, "A\\", true},
      {"\\x{30AC}", kFolded, "ｶﾞ", true},
      // Both codes of 纊 (NEC 0xED40, IBM 0xFA5C) decode to U+7E8A.
      {"\\x{7E8A}", kExact, "\xED\x40", true},
      {"\\x{7E8A}", kExact, "\xFA\x5C", true},
  });
}

TEST(RegexCharacters, UnicodeFilesMeetTypedCodesThroughUnicode) {
  // 0xED40 typed meets 纊 of a UTF-8 file, whose code is 0xFA5C; in a
  // Shift-JIS file the two codes stay apart.
  Compiled nec("\xED\x40", kExact);
  const std::string ibm = "\xFA\x5C";
  // The UTF-8 file holds only U+7E8A, so nothing is left there to tell the two codes apart.
  EXPECT_EQ(nec.Numbers(Utf8Of(ibm), FileEncoding::Utf8), std::vector<int64_t>{1});
  EXPECT_TRUE(nec.Numbers(ibm).empty());
  // é has no code page form: \x{E9} matches nothing, . and [^a] take it.
  const std::string e = "\xC3\xA9";
  // A character without a code can still be taken by "." and by a negated class, since those ask
  // only what it is not.
  EXPECT_TRUE(Compiled("\\x{E9}", kExact).Numbers(e, FileEncoding::Utf8).empty());
  EXPECT_EQ(Compiled("^.$", kExact).Numbers(e, FileEncoding::Utf8), std::vector<int64_t>{1});
  EXPECT_EQ(Compiled("^[^a]$", kExact).Numbers(e, FileEncoding::Utf8), std::vector<int64_t>{1});
  // A surrogate pair is one character, a lone surrogate too.
  const std::string smile = "\x3D\xD8\x00\xDE";
  EXPECT_EQ(Compiled("^.$", kExact).Numbers(smile, FileEncoding::Utf16Le), std::vector<int64_t>{1});
  // The length is given because the first byte is NUL, which would end a plain literal. The unit
  // is 0xD800, half of a pair.
  EXPECT_EQ(Compiled("^.$", kExact).Numbers(std::string("\x00\xD8", 2), FileEncoding::Utf16Le),
            std::vector<int64_t>{1});
}

TEST(RegexSyntax, OperatorsAndTheirLazyForms) {
  // Lazy forms change which match is preferred, not whether a line has one, so ^a{2,3}?$ still
  // takes all it needs. {,2} is no repeat count and stands for its own characters. A bracket right
  // after the opening one, and a hyphen at either end of a class, are members of the class.
  ExpectMatches({
      {"^a{2,3}$", kExact, "aaa", true},
      {"^a{2,3}$", kExact, "aaaa", false},
      {"^a{2,3}?$", kExact, "aa", true},
      {"^a{2,}$", kExact, "aaaaa", true},
      {"^a{2}$", kExact, "a", false},
      {"^(?:ab)+$", kExact, "ababab", true},
      {"^(ab)*?c$", kExact, "c", true},
      {"^a??b+?$", kExact, "abb", true},
      {"^(?:設定|値)=", kExact, "値=1", true},
      {"a|b", kExact, "c", false},
      {"\\bfoo\\b", kExact, "a foo.", true},
      {"\\bfoo\\b", kExact, "foobar", false},
      {"\\Bfoo", kExact, "xfoo", true},
      {"\\D\\W\\S", kExact, "1-b", false},
      {"\\D\\W\\S", kExact, "a b", true},
      {"a\\tb", kExact, "a\tb", true},
      {"a\\.b", kExact, "axb", false},
      {"a{,2}", kExact, "a{,2}", true},
      {"[]a]", kExact, "]", true},
      {"[a-]", kExact, "-", true},
      {"[^-a]", kExact, "-", false},
      {"[\\d_]", kExact, "_", true},
      {"[\\D]", kExact, "5", false},
      {"x{0}y", kExact, "y", true},
      {"()", kExact, "x", true},
  });
}

TEST(RegexLines, CarriageReturnsBelongToTheLineEnd) {
  Compiled dollar("a$", kExact);
  EXPECT_EQ(dollar.Numbers("a\r\nab\r\na"), (std::vector<int64_t>{1, 3}));
  // The return of a CR LF is no character that . takes; a lone one is.
  EXPECT_TRUE(Compiled("^.$", kExact).Numbers("\r\n").empty());
  EXPECT_EQ(Compiled("^.$", kExact).Numbers("\r"), std::vector<int64_t>{1});
  EXPECT_EQ(Compiled("^$", kExact).Numbers("\r\nx\n\n"), (std::vector<int64_t>{1, 3}));
  // \s* takes the blank and the tab, and $ then holds in front of the return.
  EXPECT_EQ(Compiled("a\\s*$", kExact).Numbers("a \t\r\n"), std::vector<int64_t>{1});
}

TEST(RegexLines, NumbersAndBoundsOfTheLines) {
  Compiled compiled("b", kExact);
  const std::vector<RegexLine> lines = compiled.Lines("ab\nc\nb");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].number, 1);
  EXPECT_EQ(lines[0].start, 0u);
  EXPECT_EQ(lines[0].end, 3u);
  EXPECT_EQ(lines[1].number, 3);
  EXPECT_EQ(lines[1].start, 5u);
  EXPECT_EQ(lines[1].end, 6u);
  // After a last line feed there is no line; a lead byte alone is one.
  EXPECT_EQ(Compiled("^", kExact).Numbers("a\n\n"), (std::vector<int64_t>{1, 2}));
  // The cut lead byte makes a second line but gives no character, so ^$ holds there.
  EXPECT_EQ(Compiled("^$", kExact).Numbers("a\n\x82"), std::vector<int64_t>{2});
  // An empty text has no lines, so even the empty pattern reports none.
  EXPECT_TRUE(Compiled("", kExact).Numbers("").empty());
  // A line feed after a lead byte is its trail byte.
  EXPECT_EQ(Compiled("x", kExact).Numbers("\x82\nx"), std::vector<int64_t>{1});
}

TEST(RegexLines, AMatchAcrossLinesCountsWhereItEnds) {
  Compiled compiled("a\\nb", kExact);
  EXPECT_TRUE(RegexCrossesLines(*compiled.regex));
  EXPECT_EQ(compiled.Numbers("a\r\nb\na\nb\nab"), (std::vector<int64_t>{2, 4}));
  // A match that ends with a line feed counts for the line it ends.
  EXPECT_EQ(Compiled("b\\n", kExact).Numbers("a\nb\nc"), std::vector<int64_t>{2});
  // ^ holds after a line feed, even the last one of the text, and the match still counts for the
  // line that the line feed ended.
  EXPECT_EQ(Compiled("b\\n^", kExact).Numbers("b\nb\n"), (std::vector<int64_t>{1, 2}));
  // A negated class does not take a line feed, so this pattern stays within one line.
  EXPECT_FALSE(RegexCrossesLines(*Compiled("a[^b]", kExact).regex));
}

// Counts its calls in the int passed as context; false asks the search to stop.
bool StopAfterFirst(void* context, const RegexLine&) {
  ++*static_cast<int*>(context);
  return false;
}

TEST(RegexLines, TheCallerStopsTheSearch) {
  Compiled compiled("a", kExact);
  int calls = 0;
  const std::string text = "a\na\na\n";
  FindRegexLines(compiled.cache, FileEncoding::ShiftJis,
                 reinterpret_cast<const unsigned char*>(text.data()), text.size(), StopAfterFirst,
                 &calls);
  // All three lines match, so a search that went on would have made three calls.
  EXPECT_EQ(calls, 1);
}

TEST(RegexLines, EncodingsGiveTheSameLines) {
  const std::string text = "設定 = 12\r\nｶﾞｲﾄﾞ\n設定=x\nガイド 2024-01-02";
  for (const char* pattern :
       {"設定\\s*=\\s*\\d+", "^ガイド", "\\d{4}-\\d{2}-\\d{2}$", "[ァ-ヶ]$"}) {
    Compiled compiled(pattern, kFolded);
    const std::vector<int64_t> expected = compiled.Numbers(text);
    // Guards the comparison below, which would also hold if nothing matched in any encoding.
    EXPECT_FALSE(expected.empty()) << pattern;
    // One cache serves all the encodings in turn, so entries made while reading one must not
    // disturb the next.
    for (const FileEncoding encoding : kEncodings) {
      std::string encoded;
      ASSERT_TRUE(Encoded(text, encoding, &encoded));
      EXPECT_EQ(compiled.Numbers(encoded, encoding), expected)
          << pattern << " in encoding " << static_cast<int>(encoding);
    }
  }
}

TEST(RegexLines, EscapeSequencesAreNoCharacters) {
  const FileEncoding jis = FileEncoding::Iso2022Jp;
  // 設定 with its two characters apart, in two runs of JIS X 0208.
  EXPECT_EQ(Compiled("^設定$", kExact).Numbers("\x1B$B@_\x1B(B\x1B$BDj\x1B(B", jis),
            std::vector<int64_t>{1});
  // A return and a line feed with an escape sequence between them end a
  // line as CR LF does.
  EXPECT_EQ(Compiled("a$", kExact).Numbers("a\r\x1B(B\nb", jis), std::vector<int64_t>{1});
  // Each line begins in ASCII.
  EXPECT_EQ(Compiled("^ab$", kExact).Numbers("\x1B$B@_\nab", jis), std::vector<int64_t>{2});
}

TEST(RegexBinary, BytesAreCharacters) {
  // あ has two bytes and fills ^..$, and the second byte of ア is found as A. Case is kept apart
  // although MODE_MATCH_CASE is not given.
  ExpectMatches({
      {"^..$", MODE_BINARY, "あ", true},
      {"A", MODE_BINARY, "ア", true},
      {"\\\\", MODE_BINARY, "表", true},
      {"abc", MODE_BINARY, "ABC", false},
      {"あ+", MODE_BINARY, "ああ", true},
      {"^ｶﾞ$", MODE_BINARY, "ｶﾞ", true},
      {"[\\x80-\\xFF]", MODE_BINARY, "\x82\xA0", true},
      {"[^\\x00-\\x7F]", MODE_BINARY, "abc", false},
  });
}

TEST(RegexSpeed, NestedStarsStayLinear) {
  // Backtracking takes exponential time here; the automaton a few states.
  Compiled compiled("(a*)*b", kFolded);
  // About a million letters without the final b, so every way of sharing them between the two
  // stars would fail.
  const std::string as(1 << 20, 'a');
  EXPECT_TRUE(compiled.Numbers(as).empty());
  EXPECT_EQ(compiled.Numbers(as + "b"), std::vector<int64_t>{1});
  // No clearing means that the states for this long text all fit in the default budget.
  EXPECT_EQ(RegexCacheClears(*compiled.cache), 0u);
}

TEST(RegexCache, AFullCacheIsEmptiedAndGivesTheSameLines) {
  // [ab]*a[ab]{8} keeps apart every choice of the last nine characters.
  std::string body;
  // A fixed mix of a and b, the same in every run. As 7919 leaves 2 when divided by 13, letter i
  // is an a when 2i modulo 13 is below 6.
  for (int i = 0; i < 4000; ++i)
    body += (i * 7919 % 13) < 6 ? 'a' : 'b';
  const std::string text = body + "abbbbbbbb\nbbbbbbbbbbbb\n" + body.substr(0, 300) + "abababab\n" +
                           body + "bbbbbbbbb\n";
  const char* pattern = "^[ab]*a[ab]{8}$";
  Compiled roomy(pattern, kExact);
  // A budget of 4096 bytes is too little for the states this text needs, which forces the clearing
  // checked below.
  Compiled small(pattern, kExact, 4096);
  const std::vector<int64_t> expected = roomy.Numbers(text);
  EXPECT_EQ(expected, (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(small.Numbers(text), expected);
  EXPECT_GT(RegexCacheClears(*small.cache), 0u);
  EXPECT_EQ(RegexCacheClears(*roomy.cache), 0u);
}

struct LiteralCase {
  const char* pattern;
  SearchOptions options;
  const char* literal;  // empty for none
};

TEST(RegexLiteral, TheLongestRunThatEveryMatchHolds) {
  // The literal comes in folded form: capitals when case is ignored, half-width when width is.
  // [aA] is one character after folding and joins the run, but two when case counts, so it breaks
  // the run. An optional part or an alternative adds nothing, since a match can do without it;
  // x{3} is written out as xxx.
  const LiteralCase cases[] = {
      {"設定\\s*=\\s*\\d+", kFolded, "設定"},
      {"[A-Z][a-z]+Config", kFolded, "CONFIG"},
      {"[A-Z][a-z]+Config", MODE_MATCH_CASE, "Config"},
      {"\\bsize\\b", MODE_MATCH_CASE, "size"},
      {"ガイド", kFolded, "ｶﾞｲﾄﾞ"},
      {"ガイド", MODE_MATCH_WIDTH, "ガイド"},
      {"ａｂ", MODE_MATCH_WIDTH, "ＡＢ"},
      {"[aA]b", kFolded, "AB"},
      {"[aA]b", MODE_MATCH_CASE, "b"},
      {"(?:ab)+c", MODE_MATCH_CASE, "ab"},
      {"x{3}", MODE_MATCH_CASE, "xxx"},
      {"a(?:b|c)de", MODE_MATCH_CASE, "de"},
      {"\\d{4}-\\d{2}-\\d{2}", kFolded, "-"},
      {"ab|cd", kFolded, ""},
      {"\\d+\\s", kFolded, ""},
      {"(?:abc)?d", kFolded, "D"},
      {"abc\\nd", MODE_MATCH_CASE, "abc"},
      // A search string would read ｱ and ﾞ typed apart as ｱﾞ, which the
      // pattern's two characters never are; アﾞ folds to them.
      {"aｱ(?:)ﾞb", MODE_MATCH_CASE, "aｱ"},
      {"あい", MODE_BINARY, "あい"},
  };
  for (const LiteralCase& c : cases) {
    Compiled compiled(c.pattern, c.options);
    ASSERT_NE(compiled.regex, nullptr) << c.pattern;
    char literal[64];
    // The answer tells whether there is a literal; without one the buffer must still become an
    // empty string.
    EXPECT_EQ(GetRegexLiteral(*compiled.regex, literal, sizeof literal), c.literal[0] != '\0')
        << c.pattern;
    EXPECT_STREQ(literal, c.literal) << c.pattern;
  }
}

TEST(RegexLiteral, CutAtACharacterToFit) {
  Compiled compiled("設定値", kExact);
  // Five bytes and the NUL: the three characters need six, so two whole ones remain, not two and a
  // half.
  char literal[6];
  EXPECT_TRUE(GetRegexLiteral(*compiled.regex, literal, sizeof literal));
  EXPECT_STREQ(literal, "設定");
  Compiled kana("ｶﾞｶﾞ", kExact);
  // Three bytes would fit, but the third is a ｶ without its mark, a different character, so only
  // the first pair is kept.
  char three[4];
  EXPECT_TRUE(GetRegexLiteral(*kana.regex, three, sizeof three));
  EXPECT_STREQ(three, "ｶﾞ");
}

struct ErrorCase {
  const char* pattern;
  SearchOptions options;
  RegexErrorKind kind;
  const char* message;
};

TEST(RegexErrors, TheWarningSaysWhere) {
  // Positions count characters from 1, not bytes: the bracket in "設定)" is the third character
  // although it is the fifth byte. A repeat is checked twice, by its own count (at most 1000) and
  // by the size it leads to, so {31} fails after a{1000} at character 12.
  const ErrorCase cases[] = {
      {"ab(c", kFolded, RegexErrorKind::UnclosedGroup,
       "検索文字の正規表現が正しくありません（3 文字目の「(」が閉じていません）。"},
      {"設定)", kFolded, RegexErrorKind::UnopenedGroup,
       "検索文字の正規表現が正しくありません（3 文字目の「)」に対応する「(」がありません）。"},
      {"a(?=b)", kFolded, RegexErrorKind::UnsupportedGroup,
       "検索文字の正規表現が正しくありません（2 文字目の「(?=」の形は使えません）。"},
      {"表[a-", kFolded, RegexErrorKind::UnclosedClass,
       "検索文字の正規表現が正しくありません（2 文字目の「[」が閉じていません）。"},
      {"[[:alpha:]]", kFolded, RegexErrorKind::UnsupportedClass,
       "検索文字の正規表現が正しくありません（2 文字目の「[:」の形は使えません）。"},
      {"*a", kFolded, RegexErrorKind::NothingToRepeat,
       "検索文字の正規表現が正しくありません（1 文字目の「*」の前に繰り返すものがありません）。"},
      {"a|+", kFolded, RegexErrorKind::NothingToRepeat,
       "検索文字の正規表現が正しくありません（3 文字目の「+」の前に繰り返すものがありません）。"},
      {"a**", kFolded, RegexErrorKind::NothingToRepeat,
       "検索文字の正規表現が正しくありません（3 文字目の「*」の前に繰り返すものがありません）。"},
      {"^*", kFolded, RegexErrorKind::NothingToRepeat,
       "検索文字の正規表現が正しくありません（2 文字目の「*」の前に繰り返すものがありません）。"},
      {"a{5,3}", kFolded, RegexErrorKind::RepeatOrder,
       "検索文字の正規表現が正しくありません（2 文字目の「{5,3}」の回数が逆順です）。"},
      {"a{1001}", kFolded, RegexErrorKind::RepeatTooLarge,
       "検索文字の正規表現が正しくありません（2 文字目の「{1001}」の回数が 1000 "
       "を超えています）。"},
      {"[ん-あ]", kFolded, RegexErrorKind::RangeOrder,
       "検索文字の正規表現が正しくありません（2 文字目の範囲「ん-あ」が逆順です）。"},
      {"[a-\\d]", kFolded, RegexErrorKind::RangeEnd,
       "検索文字の正規表現が正しくありません（4 文字目の「\\d」は範囲の端に使えません）。"},
      {"[ｶﾞ-ｺﾞ]", kFolded, RegexErrorKind::RangeEnd,
       "検索文字の正規表現が正しくありません（2 文字目の「ｶﾞ」は範囲の端に使えません）。"},
      {"ab\\", kFolded, RegexErrorKind::TrailingBackslash,
       "検索文字の正規表現が正しくありません（3 文字目の「\\」の後に文字がありません）。"},
      {"表\\q", kFolded, RegexErrorKind::UnknownEscape,
       "検索文字の正規表現が正しくありません（2 文字目の「\\q」は使えません）。"},
      {"\\x{12G}", kFolded, RegexErrorKind::BadHexEscape,
       "検索文字の正規表現が正しくありません（1 文字目の「\\x{12G」の 16 "
       "進数が正しくありません）。"},
      {"\\x{D800}", kFolded, RegexErrorKind::BadHexEscape,
       "検索文字の正規表現が正しくありません（1 文字目の「\\x{D800}」の 16 "
       "進数が正しくありません）。"},
      {"\\x{110000}", kFolded, RegexErrorKind::CodePointTooLarge,
       "検索文字の正規表現が正しくありません（1 文字目の「\\x{110000}」が大きすぎます）。"},
      {"ab\x82", kFolded, RegexErrorKind::CutCharacter,
       "検索文字の正規表現が正しくありません（3 文字目の２バイト文字の２バイト目がありません）。"},
      {"(?:a{1000}){31}", kFolded, RegexErrorKind::TooLarge,
       "検索文字の正規表現が正しくありません（12 "
       "文字目の「{31}」で正規表現が大きすぎます）。"},
      {"[あ]", MODE_BINARY, RegexErrorKind::BinaryDoubleByte,
       "検索文字の正規表現が正しくありません（2 "
       "文字目の「あ」はバイナリサーチの文字集合に使えません）。"},
      {"\\x{100}", MODE_BINARY, RegexErrorKind::BinaryCodeTooLarge,
       "検索文字の正規表現が正しくありません（1 "
       "文字目の「\\x{100}」はバイナリサーチでは使えません）。"},
  };
  for (const ErrorCase& c : cases) {
    RegexError error;
    Regex* regex = CompileRegex(c.pattern, c.options, &error);
    EXPECT_EQ(regex, nullptr) << c.pattern;
    // The pointer is null when the case behaves as expected; this releases a regex that compiled
    // against expectation.
    FreeRegex(regex);
    EXPECT_EQ(error.kind, c.kind) << c.pattern;
    char message[256];
    FormatRegexError(error, message, sizeof message);
    EXPECT_STREQ(message, c.message) << c.pattern;
  }
}

TEST(RegexErrors, TooManyClassesAreRefused) {
  std::string pattern;
  // The loop includes the limit itself and so adds one item too many, each a single character or a
  // class.
  for (int i = 0; i <= kMaxRegexSets; ++i)
    pattern += i % 2 == 0 ? "a" : "[b]";
  RegexError error;
  EXPECT_EQ(CompileRegex(pattern.c_str(), kFolded, &error), nullptr);
  EXPECT_EQ(error.kind, RegexErrorKind::TooLarge);
  // The error names the item that went over the limit, which is the last one added.
  EXPECT_STREQ(error.fragment, "a");
  // Taking off that last "a" leaves exactly the permitted number, which must compile.
  pattern.resize(pattern.size() - 1);
  Regex* regex = CompileRegex(pattern.c_str(), kFolded, &error);
  EXPECT_NE(regex, nullptr);
  FreeRegex(regex);
  // In a binary search a double-byte character is two: the limit falls
  // between them.
  std::string doubles;
  for (int i = 0; i < kMaxRegexSets / 2 + 1; ++i)
    doubles += "あ";
  EXPECT_EQ(CompileRegex(doubles.c_str(), MODE_BINARY, &error), nullptr);
  EXPECT_EQ(error.kind, RegexErrorKind::TooLarge);
  // Each character counts twice towards the limit, yet the position still counts it once, so it
  // points at the last one.
  EXPECT_EQ(error.position, kMaxRegexSets / 2 + 1);
}

TEST(RegexErrors, DeepGroupsAreRefused) {
  std::string pattern(kMaxRegexNesting + 1, '(');
  pattern += "a" + std::string(kMaxRegexNesting + 1, ')');
  RegexError error;
  EXPECT_EQ(CompileRegex(pattern.c_str(), kFolded, &error), nullptr);
  EXPECT_EQ(error.kind, RegexErrorKind::TooDeep);
  // The error points at the first bracket beyond the limit, before the "a" is reached.
  EXPECT_EQ(error.position, kMaxRegexNesting + 1);
  // Exactly the permitted depth, to show that the limit itself is still accepted.
  pattern = std::string(kMaxRegexNesting, '(') + "a" + std::string(kMaxRegexNesting, ')');
  Regex* regex = CompileRegex(pattern.c_str(), kFolded, &error);
  EXPECT_NE(regex, nullptr);
  FreeRegex(regex);
}

TEST(RegexErrors, TheMessageIsCutAtACharacter) {
  RegexError error;
  EXPECT_EQ(CompileRegex("ab(c", kFolded, &error), nullptr);
  // Room for eleven bytes with the NUL keeps five characters, not half of
  // the sixth.
  char message[11];
  FormatRegexError(error, message, sizeof message);
  EXPECT_STREQ(message, "検索文字の");
  // A long fragment is cut at a character too.
  EXPECT_EQ(CompileRegex("a{5,3333333333333333333333333333333333}", kFolded, &error), nullptr);
  // The second count has far more digits than an integer holds; it must be reported as too large,
  // not wrap to some small number.
  EXPECT_EQ(error.kind, RegexErrorKind::RepeatTooLarge);
  // The size includes the NUL, so the text has to be shorter than it.
  EXPECT_LT(std::string(error.fragment).size(), kRegexFragmentSize);
  EXPECT_EQ(std::string(error.fragment).substr(0, 4), "{5,3");
}

}  // namespace
