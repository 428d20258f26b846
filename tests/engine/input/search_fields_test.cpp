/*
 * Checks SplitField, which turns the text of one search field into tokens and answers with a null
 * pointer, or with the warning to show. The field decides both the rules of splitting and the
 * wording of the warning. Tokens are replaced on success and left alone on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/search_fields.h"

namespace {

using Tokens = std::vector<std::string>;

TEST(SplitField, TakesTheTokensOfEachFieldByItsOwnRules) {
  struct Case {
    SearchField field;
    std::string text;
    Tokens tokens;
  };
  const Case cases[] = {
      {SearchField::Location,
       "'C:\\Program Files\\' D:\\work",
       {"C:\\Program Files\\", "D:\\work"}},
      {SearchField::Location, " a\\ b ", {"a\\", "b"}},
      {SearchField::FileTypes, "*.H\t\"*.C PP\"", {"*.H", "*.C PP"}},
      {SearchField::Strings, "a\\ b \"x y\" \\\"", {"a b", "x y", "\""}},
      // The trail byte 0x5C of 表 neither escapes nor separates.
      {SearchField::Strings, "\x95\x5C'x y'", {"\x95\x5Cx y"}},
  };
  for (const Case& c : cases) {
    // The old token must be gone afterwards: the result replaces the list and is not added to it.
    Tokens tokens = {"old"};
    EXPECT_EQ(SplitField(c.field, c.text, &tokens), nullptr) << c.text;
    EXPECT_EQ(tokens, c.tokens) << c.text;
  }
}

TEST(SplitField, RefusesWithTheWarningOfTheFieldAndLeavesTheTokens) {
  std::string strings;
  // Exactly 32 one-letter tokens; the case that adds one more "s" makes 33 and is refused.
  for (int i = 0; i < 32; ++i)
    strings += "s ";
  struct Case {
    SearchField field;
    std::string text;
    const char* warning;
  };
  // Blanks and tabs alone count as an empty field. The strings field has one warning for an open
  // quote, an unknown escape and a final backslash.
  const Case cases[] = {
      {SearchField::Location, "", "検索場所の欄が未記入です。"},
      {SearchField::Location, " \t ", "検索場所の欄が未記入です。"},
      {SearchField::Location, "\"c:\\work", "検索場所の欄に不整合な引用符があります。"},
      {SearchField::FileTypes, "   ", "検索対象の欄が未記入です。"},
      {SearchField::FileTypes, "'*.c", "検索対象の欄に不整合な引用符があります。"},
      {SearchField::Strings, "", "検索文字の欄が未記入です。"},
      {SearchField::Strings, "\"", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {SearchField::Strings, "a\\x", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {SearchField::Strings, "abc\\", "検索文字の欄に不整合な引用符や未定義の￥文字があります。"},
      {SearchField::Strings, strings + "s", "検索文字が多すぎです。"},
  };
  for (const Case& c : cases) {
    Tokens tokens = {"old"};
    const char* warning = SplitField(c.field, c.text, &tokens);
    ASSERT_NE(warning, nullptr) << c.text;
    EXPECT_STREQ(warning, c.warning) << c.text;
    EXPECT_EQ(tokens, Tokens{"old"}) << c.text;
  }
  Tokens tokens;
  // The blank after the last "s" starts no further token.
  EXPECT_EQ(SplitField(SearchField::Strings, strings, &tokens), nullptr) << "32 are taken";
  EXPECT_EQ(tokens.size(), 32u);
}

}  // namespace
