#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grep_request.h"
#include "platform/buffer_sizes.h"

namespace {

using Texts = std::vector<std::string>;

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

TEST(GrepRequest, StringsAndTypesThatTheWindowRefusesAreRefusedWithItsWarning) {
  struct Case {
    std::string strings, types, refusal;
  };
  const Case cases[] = {
      {"'abc", "*", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {"\"\"\"", "*", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {"a \"", "*", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {"a\\x", "*", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {" ", "*", "検索文字の欄が未記入です。"},
      {"x", "", "検索対象の欄が未記入です。"},
      // The types are checked first, as the window checks its fields.
      {"'abc", "'*.c", "検索対象の欄に不整合な引用符があります。"},
      {std::string(kStringTextSize, 'x'), "*", "STRINGS is longer than 255 bytes"},
  };
  for (const Case& c : cases) {
    GrepOptions options = StringsIn(c.strings);
    options.types = c.types;
    EXPECT_EQ(RefusalOf(options), c.refusal) << c.strings << "|" << c.types;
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
  options.mode = MODE_MATCH_CASE | MODE_ANY;
  options.fileEncoding = FileEncodingChoice::ShiftJis;
  options.threads = 3;
  const SearchRequest request = RequestOf(options);
  EXPECT_EQ(request.types, (Texts{"*.C", "*.H"}));
  EXPECT_EQ(request.options, MODE_MATCH_CASE | MODE_ANY);
  EXPECT_FALSE(request.detectsEncodings);
  EXPECT_EQ(request.threads, 3);
  EXPECT_TRUE(RequestOf(StringsIn("x")).detectsEncodings);
}

}  // namespace
