#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grep_options.h"
#include "grep_request.h"
#include "messages.h"
#include "platform/buffer_sizes.h"

namespace {

using Texts = std::vector<std::string>;

// Speaks Japanese while it lives, as under a Japanese locale.
class InJapanese {
 public:
  InJapanese() { ChooseJapaneseMessages(true); }
  ~InJapanese() { ChooseJapaneseMessages(false); }
};

// The request of a command line whose texts are Shift-JIS already.
SearchRequest RequestOf(const GrepOptions& options) {
  SearchRequest request;
  std::string refusal;
  EXPECT_TRUE(MakeGrepRequest(options, false, &request, &refusal)) << refusal;
  return request;
}

std::string RefusalOf(const GrepOptions& options) {
  SearchRequest request;
  std::string refusal;
  EXPECT_FALSE(MakeGrepRequest(options, false, &request, &refusal));
  return refusal;
}

GrepOptions StringsIn(const std::string& strings, const Texts& locations = {}) {
  GrepOptions options;
  options.strings = strings;
  options.locations = locations;
  return options;
}

TEST(GrepRequest, StringsAreSplitAsTheWindowSplitsThem) {
  struct Case {
    std::string strings;
    Texts split;
  };
  const Case cases[] = {
      {"hit", {"hit"}},
      {"a b\t c", {"a", "b", "c"}},
      {"\"a b\" 'c d'", {"a b", "c d"}},
      {"\\\" it\\'s a\\ b", {"\"", "it's", "a b"}},
      // A quote mark alone would leave its quote open: here it is the mark.
      {"\"", {"\""}},
      {"'", {"'"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RequestOf(StringsIn(c.strings)).strings, c.split) << c.strings;
}

// In Japanese the window's own words, in English words of the same sense.
TEST(GrepRequest, StringsAndTypesThatTheWindowRefusesAreRefusedWithItsWarning) {
  struct Case {
    std::string strings, types, japanese, english;
  };
  const std::string quote = "検索文字の欄に不整合な引用符や未定義の￥文字があります。";
  const std::string quoteInEnglish =
      "The search strings have a quote that is not closed or an undefined \\ escape.";
  const Case cases[] = {
      {"'abc", "*", quote, quoteInEnglish},
      {"\"\"\"", "*", quote, quoteInEnglish},
      {"a \"", "*", quote, quoteInEnglish},
      {"a\\x", "*", quote, quoteInEnglish},
      {" ", "*", "検索文字の欄が未記入です。", "The search strings are empty."},
      {"x", "", "検索対象の欄が未記入です。", "The file-type field is empty."},
      // The types are checked first, as the window checks its fields.
      {"'abc", "'*.c", "検索対象の欄に不整合な引用符があります。",
       "The file-type field has a quote that is not closed."},
      {std::string(kStringTextSize, 'x'), "*", "STRINGS が 255 バイトを超えています。",
       "STRINGS is longer than 255 bytes"},
  };
  for (const Case& c : cases) {
    GrepOptions options = StringsIn(c.strings);
    options.types = c.types;
    EXPECT_EQ(RefusalOf(options), c.english) << c.strings << "|" << c.types;
    InJapanese japanese;
    EXPECT_EQ(RefusalOf(options), c.japanese) << c.strings << "|" << c.types;
  }
}

// Each LOCATION is one place as it stands: blanks and quotes in it group
// nothing.
TEST(GrepRequest, EachLocationIsOnePlaceAsItStands) {
  const Texts locations = {"a\"b", "say \"hi\"", "'x y'", "\"", ""};
  EXPECT_EQ(RequestOf(StringsIn("x", locations)).places, locations);
  EXPECT_EQ(RequestOf(StringsIn("x")).places, Texts{"."}) << "none is the current folder";
}

TEST(GrepRequest, LocationsPastTheLocationFieldAreRefused) {
  InJapanese japanese;
  // Each place counts with two quotes and a blank, as in the field.
  EXPECT_EQ(RequestOf(StringsIn("x", {std::string(2044, 'p')})).places.size(), 1u);
  EXPECT_EQ(RefusalOf(StringsIn("x", {std::string(2045, 'p')})),
            "検索対象のファイルが多すぎます。");
  EXPECT_EQ(
      RequestOf(StringsIn("x", {std::string(1000, 'p'), std::string(1042, 'q')})).places.size(),
      2u);
  EXPECT_EQ(RefusalOf(StringsIn("x", {std::string(1000, 'p'), std::string(1043, 'q')})),
            "検索対象のファイルが多すぎます。");
}

TEST(GrepRequest, OptionsReachTheRequest) {
  GrepOptions options = StringsIn("x");
  options.types = "*.C *.H";
  options.mode = MODE_MATCH_CASE;
  options.needed = StringsNeeded::Any;
  options.fileEncoding = FileEncodingChoice::ShiftJis;
  options.threads = 3;
  const SearchRequest request = RequestOf(options);
  EXPECT_EQ(request.types, (Texts{"*.C", "*.H"}));
  EXPECT_EQ(request.options, MODE_MATCH_CASE | MODE_ANY);
  EXPECT_FALSE(request.detectsEncodings);
  EXPECT_EQ(request.threads, 3);
  EXPECT_TRUE(RequestOf(StringsIn("x")).detectsEncodings);
}

// Each -e is one string as it stands: no blank or quote splits it and no
// escape is taken. Several are any of them, unless --and.
TEST(GrepRequest, EachPatternIsOneStringAsItStands) {
  GrepOptions options;
  options.patterns = {"a b", "'q'", "\\n", "\""};
  const SearchRequest request = RequestOf(options);
  EXPECT_EQ(request.strings, options.patterns);
  EXPECT_EQ(request.options & MODE_ANY, MODE_ANY);
  options.needed = StringsNeeded::All;
  EXPECT_EQ(RequestOf(options).options & MODE_ANY, 0);
  GrepOptions strings = StringsIn("a b");
  EXPECT_EQ(RequestOf(strings).options & MODE_ANY, 0) << "STRINGS needs all";
  strings.needed = StringsNeeded::Any;
  EXPECT_EQ(RequestOf(strings).options & MODE_ANY, MODE_ANY);
}

TEST(GrepRequest, PatternsPastTheLimitsAreRefused) {
  GrepOptions options;
  options.patterns.assign(33, "x");
  EXPECT_EQ(RefusalOf(options), "There are more than 32 search strings.");
  options.patterns.assign(32, "x");
  EXPECT_EQ(RequestOf(options).strings.size(), 32u);
  options.patterns = {"x", ""};
  EXPECT_EQ(RefusalOf(options), "The search strings are empty.");
  options.patterns = {std::string(kStringTextSize, 'x')};
  EXPECT_EQ(RefusalOf(options), "-e is longer than 255 bytes");
  options.patterns = {std::string(kStringTextSize - 1, 'x')};
  EXPECT_EQ(RequestOf(options).strings.size(), 1u);
}

// "-" is standard input, searched in its place among the others under the
// name that grep gives it.
TEST(GrepRequest, AHyphenIsStandardInputInItsPlace) {
  const SearchRequest request = RequestOf(StringsIn("x", {"a", "-", "b", "-"}));
  EXPECT_EQ(request.places, (Texts{"a", "(standard input)", "b", "(standard input)"}));
  EXPECT_EQ(request.standardInputPlaces, (std::vector<size_t>{1, 3}));
  EXPECT_TRUE(RequestOf(StringsIn("x", {"./-"})).standardInputPlaces.empty());
}

// What is printed chooses which lines the scan gives and where it stops.
TEST(GrepRequest, TheOutputChoosesTheLinesOfEachFile) {
  struct Case {
    const char* what;
    HitFormat format;
    int64_t maxCount, before, after;
    bool onlyMatching;
    int64_t mostLines, linesAfterLast;
    bool passesOthers;
  };
  const Case cases[] = {
      {"every line", HitFormat::Grep, -1, 0, 0, false, -1, 0, false},
      {"-m 3", HitFormat::Grep, 3, 0, 0, false, 3, 0, false},
      {"-m 3 -A 2", HitFormat::Grep, 3, 0, 2, false, 3, 2, true},
      {"-B 1", HitFormat::Grep, -1, 1, 0, false, -1, 0, true},
      {"-o -C 2: no context", HitFormat::Grep, -1, 2, 2, true, -1, 0, false},
      {"-c -A 1: no context", HitFormat::Count, -1, 0, 1, false, -1, 0, false},
      {"-c -m 2", HitFormat::Count, 2, 0, 0, false, 2, 0, false},
      {"-l", HitFormat::FilesWithMatches, -1, 0, 0, false, 1, 0, false},
      {"-L", HitFormat::FilesWithoutMatch, 5, 0, 0, false, 1, 0, false},
      {"-q", HitFormat::Quiet, -1, 0, 0, false, 1, 0, false},
  };
  for (const Case& c : cases) {
    GrepOptions options = StringsIn("x");
    options.format = c.format;
    options.maxCount = c.maxCount;
    options.linesBefore = c.before;
    options.linesAfter = c.after;
    options.onlyMatching = c.onlyMatching;
    options.invert = true;
    options.wholeWords = true;
    const LineSelection selection = RequestOf(options).selection;
    EXPECT_EQ(selection.mostLines, c.mostLines) << c.what;
    EXPECT_EQ(selection.linesAfterLast, c.linesAfterLast) << c.what;
    EXPECT_EQ(selection.passesOthers, c.passesOthers) << c.what;
    EXPECT_TRUE(selection.invert && selection.wholeWords) << c.what;
  }
}

}  // namespace
