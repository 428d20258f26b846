/*
 * Checks TokenizeField, which splits a text at blanks and tabs, takes out quotes and, in the
 * strings mode, resolves backslash escapes. It works inside the caller's buffer: the tokens point
 * into that text, and only the array of pointers is allocated, for the caller to free. Double-byte
 * characters have to be read whole, because a trail byte can look like a quote, a blank or a
 * backslash.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "input/tokenizer.h"

namespace {

struct Split {
  int result;
  std::vector<std::string> tokens;
};

// Tokenizes a copy of text; every token must lie inside that copy.
Split Tokenize(int mode, const std::string& text) {
  // A writable copy with its own NUL, since tokenizing changes the text.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  int count = -1;
  char** tokens = nullptr;
  Split split{TokenizeField(mode, buffer.data(), &count, &tokens), {}};
  // A failed call hands over no array, so there is nothing to read or free.
  if (split.result != 0)
    return split;
  EXPECT_NE(tokens, nullptr) << "the array is made even for no token";
  for (int i = 0; i < count; ++i) {
    EXPECT_GE(tokens[i], buffer.data());
    EXPECT_LT(tokens[i], buffer.data() + buffer.size());
    // The token is copied out here, because the buffer it points into ends with this function.
    split.tokens.emplace_back(tokens[i]);
  }
  // One call frees everything: the tokens are part of the buffer.
  std::free(tokens);
  return split;
}

struct TokenCase {
  int mode;
  const char* text;
  std::vector<std::string> tokens;
};

TEST(TokenizeField, SplitsAndUnquotes) {
  // Quotes join what touches them, so ab'c d'e is one token, and an empty pair makes an empty
  // token. One kind of quote is plain text inside the other. An escaped quote opens nothing: \"x
  // y\" splits at its blank.
  const TokenCase cases[] = {
      {kTokenizePaths, "", {}},
      {kTokenizePaths, "   ", {}},
      {kTokenizeStrings, " \t ", {}},
      {kTokenizePaths, " \t a\t\tb  ", {"a", "b"}},
      {kTokenizePaths, "'C:\\Program Files\\' D:\\work", {"C:\\Program Files\\", "D:\\work"}},
      {kTokenizePaths, "ab'c d'e f", {"abc de", "f"}},
      {kTokenizePaths, "\"it's\"", {"it's"}},
      {kTokenizePaths, "'say \"hi\"'", {"say \"hi\""}},
      {kTokenizePaths, "'' x", {"", "x"}},
      {kTokenizePaths, "\"\"", {""}},
      {kTokenizePaths, "a\\ b", {"a\\", "b"}},
      {kTokenizePaths, "a　b", {"a　b"}},  // a full-width blank is no separator
      {kTokenizePaths, "表' x'", {"表 x"}},
      {kTokenizePaths, "\x81 x", {"\x81 x"}},       // a blank as trail byte
      {kTokenizePaths, "\x81' x", {"\x81'", "x"}},  // a quote as trail byte
      {kTokenizeStrings, "a\\ b", {"a b"}},
      {kTokenizeStrings, "\\\\\\'\\t", {"\\'\t"}},
      {kTokenizeStrings, "\\\\\\\"\\'\\ \\b\\n\\r\\t", {"\\\"' \b\n\r\t"}},
      {kTokenizeStrings, "\\\\\\\\", {"\\\\"}},
      {kTokenizeStrings, "'a\\'b'", {"a'b"}},
      {kTokenizeStrings, "\\\"x y\\\"", {"\"x", "y\""}},
      {kTokenizeStrings, "'x y' \\'", {"x y", "'"}},
      {kTokenizeStrings, "\\n a\\tb \\\\", {"\n", "a\tb", "\\"}},
      {kTokenizeStrings, "表' x'", {"表 x"}},
      {kTokenizeStrings, "'表'", {"表"}},
      {kTokenizeStrings, "表\\n", {"表\n"}},
  };
  for (const TokenCase& c : cases) {
    const Split split = Tokenize(c.mode, c.text);
    EXPECT_EQ(split.result, 0) << "mode " << c.mode << " [" << c.text << "]";
    EXPECT_EQ(split.tokens, c.tokens) << "mode " << c.mode << " [" << c.text << "]";
  }
}

TEST(TokenizeField, TheTrailByteOfHyouIsNoBackslash) {
  // 表 is 0x95 0x5C: its second byte neither escapes the quote nor the n.
  EXPECT_EQ(std::string("表"), "\x95\x5C");
  EXPECT_EQ(Tokenize(kTokenizeStrings, "'\x95\x5C'").tokens, std::vector<std::string>{"\x95\x5C"});
  EXPECT_EQ(Tokenize(kTokenizeStrings, "\x95\x5C\\n").tokens,
            std::vector<std::string>{"\x95\x5C\n"});
  // The 0x5C of the character is passed over as its trail byte; the one after it is a real
  // backslash with nothing to escape.
  EXPECT_EQ(Tokenize(kTokenizeStrings, "\x95\x5C\\").result, kTokenTrailingBackslash);
}

struct ErrorCase {
  int mode;
  const char* text;
  int code;
};

TEST(TokenizeField, FailsWithTheCodeOfTheFirstFailingPass) {
  const ErrorCase cases[] = {
      {kTokenizePaths, "'abc", kTokenOpenQuote},
      {kTokenizeStrings, "'abc", kTokenOpenQuote},
      {kTokenizePaths, "\"abc", kTokenOpenQuote},
      {kTokenizePaths, "a'b\"c", kTokenOpenQuote},  // the double quote is inert inside
      {kTokenizePaths, "x 'a b' '", kTokenOpenQuote},
      {kTokenizeStrings, "abc\\", kTokenTrailingBackslash},
      {kTokenizeStrings, "'abc\\", kTokenTrailingBackslash},
      {kTokenizeStrings, "\\x \\", kTokenTrailingBackslash},  // before any letter is checked
      {kTokenizeStrings, "a\\x", kTokenUndefinedEscape},
      {kTokenizeStrings, "\\N", kTokenUndefinedEscape},        // letters are case-sensitive
      {kTokenizeStrings, "a\\\tb", kTokenUndefinedEscape},     // a blank escapes, a tab not
      {kTokenizeStrings, "'C:\\dir'", kTokenUndefinedEscape},  // escapes work inside quotes
      {kTokenizeStrings, "'a\\x", kTokenUndefinedEscape},      // escapes before quotes
      {kTokenizeStrings, "\\表", kTokenUndefinedEscape},       // a lead byte as letter
      // The letter 0x95 is a lead byte, so the 0x5C after it is its trail.
      {kTokenizeStrings, "\\\x95\\", kTokenUndefinedEscape},
  };
  for (const ErrorCase& c : cases) {
    // The copied range includes the NUL of the literal.
    std::vector<char> buffer(c.text, c.text + std::strlen(c.text) + 1);
    int count = 1234;
    // The address of a local array is a value the call could not produce itself, so an overwritten
    // pointer would show.
    char* sentinel[1] = {nullptr};
    char** tokens = sentinel;
    SetLastErrorValue(0);
    EXPECT_EQ(TokenizeField(c.mode, buffer.data(), &count, &tokens), c.code)
        << "mode " << c.mode << " [" << c.text << "]";
    EXPECT_EQ(GetLastErrorValue(), kErrorInvalidParameter) << "[" << c.text << "]";
    EXPECT_EQ(count, 1234) << "count untouched on failure";
    EXPECT_EQ(tokens, sentinel) << "array untouched on failure";
  }
}

TEST(TokenizeField, RewritesTheTextInPlace) {
  char text[] = "ab'c d'e f";
  int count = 0;
  char** tokens = nullptr;
  ASSERT_EQ(TokenizeField(kTokenizePaths, text, &count, &tokens), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(tokens[0], text);
  // Only the inside of a token moves up. The second token keeps its place at index 9, so pointers
  // to later tokens need no shift.
  EXPECT_EQ(tokens[1], text + 9);
  // "abc de" fills 0 to 5 and its NUL goes to 6; the e at 7 is a leftover of the old text, and the
  // blank at 8 became NUL.
  EXPECT_EQ(std::string(text, sizeof text), std::string("abc de\0e\0f\0", 11))
      << "quotes cut out, the separator after a token turned into NUL";
  std::free(tokens);
}

TEST(TokenizeField, LeavesSeparatorsBetweenTokensAlone) {
  char text[] = "a\\t  b";
  int count = 0;
  char** tokens = nullptr;
  ASSERT_EQ(TokenizeField(kTokenizeStrings, text, &count, &tokens), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(tokens[1], text + 5);
  // The escape shortens the first token to two bytes with its NUL at 2. Of the two blanks, the one
  // at 3 became NUL and the one at 4 stays.
  EXPECT_EQ(std::string(text, sizeof text), std::string("a\t\0\0 b\0", 7));
  std::free(tokens);
}

}  // namespace
