// Where the strings stand in a line: folded as the text scanner folds, at
// characters only, byte for byte in binary mode, and through Unicode for a
// line of a UTF-8 or UTF-16 file.

#include "line_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<TextSpan> Matches(const MatchFinder& finder, const std::string& text,
                              bool throughUnicode = false) {
  std::vector<TextSpan> found;
  finder.ForEachMatch(text.data(), text.size(), throughUnicode, [&found](const TextSpan& span) {
    found.push_back(span);
    return true;
  });
  return found;
}

MatchFinder Finder(SearchOptions options, const std::vector<std::string>& strings) {
  MatchFinder finder;
  finder.Prepare(options, strings);
  return finder;
}

TEST(LineMatches, FoldingFollowsTheOptions) {
  const std::string text = "Abc ＡＢＣ ｶﾞ ガ";
  struct Case {
    SearchOptions options;
    std::vector<TextSpan> abc;
    std::vector<TextSpan> ga;
  };
  const Case cases[] = {
      {0, {{0, 3}, {4, 10}}, {{11, 13}, {14, 16}}},
      {MODE_MATCH_CASE, {{4, 10}}, {{11, 13}, {14, 16}}},
      {MODE_MATCH_WIDTH, {{0, 3}}, {{14, 16}}},
      {MODE_MATCH_CASE | MODE_MATCH_WIDTH, {}, {{14, 16}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Matches(Finder(c.options, {"ABC"}), text), c.abc) << c.options;
    EXPECT_EQ(Matches(Finder(c.options, {"ガ"}), text), c.ga) << c.options;
  }
}

TEST(LineMatches, OnlyWholeCharactersMatch) {
  // 表 is 95 5C and ソ 83 5C: their trail bytes are no backslash, and the
  // trail byte 0x83 of ャ (83 83) no lead byte.
  const MatchFinder backslash = Finder(0, {"\\"});
  EXPECT_EQ(Matches(backslash, "表ソ\\"), (std::vector<TextSpan>{{4, 5}}));
  EXPECT_EQ(Matches(Finder(0, {"\x83\x83"}), "ャ\x83"), (std::vector<TextSpan>{{0, 2}}));
  EXPECT_FALSE(Finder(0, {"\x95"}).HasStrings()) << "a lone lead byte is no character";
  EXPECT_EQ(Matches(Finder(MODE_BINARY, {"\\"}), "表\\"), (std::vector<TextSpan>{{1, 2}, {2, 3}}))
      << "binary mode compares every byte";
  EXPECT_EQ(Matches(Finder(MODE_BINARY, {"abc"}), "ABC abc"), (std::vector<TextSpan>{{4, 7}}));
}

TEST(LineMatches, TheLongestStringComesFirstAndTheFirstMatchIsTheLeftmost) {
  const MatchFinder finder = Finder(0, {"ab", "abc", "c"});
  EXPECT_EQ(Matches(finder, "xabc"), (std::vector<TextSpan>{{1, 4}, {1, 3}, {3, 4}}));
  const std::string text = "xxcab";
  const TextSpan first = finder.FirstMatch(text.data(), text.size(), false);
  EXPECT_EQ(first, (TextSpan{2, 3}));
  const TextSpan none = Finder(0, {"zz"}).FirstMatch(text.data(), text.size(), false);
  EXPECT_EQ(none, (TextSpan{0, 0}));
}

TEST(LineMatches, AUnicodeFilesLineMeetsTheStringsThroughUnicode) {
  // 纊 has the NEC code ED 40 and the IBM code FA 5C; a UTF-8 file's line,
  // converted, holds FA 5C.
  const MatchFinder finder = Finder(0, {"\xED\x40"});
  EXPECT_EQ(Matches(finder, "a\xFA\x5C", true), (std::vector<TextSpan>{{1, 3}}));
  EXPECT_TRUE(Matches(finder, "a\xFA\x5C", false).empty())
      << "a Shift-JIS file's codes as they are";
}

}  // namespace
