#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "input/file_type.h"
#include "platform/files.h"

namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  int expected;
};

void ExpectMatches(const MatchCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const MatchCase& c = cases[i];
    EXPECT_EQ(MatchFileType(c.name, c.pattern), c.expected)
        << "pattern [" << c.pattern << "] name [" << c.name << "]";
  }
}

TEST(MatchFileType, StarAloneAndEmptyPattern) {
  const MatchCase cases[] = {
      {"*", "", 1},
      {"*", "a.c", 1},
      {"*", "表", 1},
      {"", "", 0},
      {"", "a", 0},
      {"**", "", 0},
      {"**", "a", 1},  // no special case: each empty
                       // segment eats a byte
      {"*.*", "readme", 0},
      {"*.*", "a.b", 1},
  };
  ExpectMatches(cases, std::size(cases));
}

TEST(MatchFileType, IgnoresTheCaseOfAsciiLettersOnly) {
  const MatchCase cases[] = {
      {"*.c", "main.c", 1},
      {"*.c", "MAIN.C", 1},
      {"*.c", "main.cpp", 0},
      {"*.H", "a.h", 1},
      {"*.C*", "a.cpp", 1},
      {"readme.txt", "Readme.TXT", 1},
      {"readme.txt", "readme.txt.bak", 0},
      {"readme.txt", "xreadme.txt", 0},
      {"ア.TXT", "ア.txt", 1},
      {"ア", "ヂ", 0},          // 0x83 0x41 and 0x83 0x61: trail bytes never fold
      {"ａ.txt", "Ａ.txt", 0},  // nor do full-width letters
      {"*a*", "ア.txt", 0},     // the only 0x41 is a trail byte
      {"*A*", "ア.txt", 0},
      {"*a*", "CAT", 1},
  };
  ExpectMatches(cases, std::size(cases));
}

TEST(MatchFileType, QuestionMarkTakesExactlyOneByte) {
  const MatchCase cases[] = {
      {"a?c", "abc", 1},
      {"a?c", "ac", 0},
      {"a?c", "abbc", 0},
      {"?.c", "あ.c", 0},  // a double-byte character needs "??"
      {"??.c", "あ.c", 1},
      {"?.c", "ｱ.c", 1},  // half-width katakana is one byte
      {"*?", "x", 1},
      {"*?", "", 0},
      {"*?.c", "x.c", 1},
      {"*?.c", ".c", 0},
      {"*?x", "abx", 1},  // the "?" goes before the "*", so "x" is searched
                          // for
      {"a*?*?b", "axyzb", 1},
      {"a*?*?b", "axyb", 0},  // the two "*" leave an empty segment
      {"a*?*?b", "axb", 0},
  };
  ExpectMatches(cases, std::size(cases));
}

TEST(MatchFileType, WildcardsAreSingleByteCharactersOnly) {
  const MatchCase cases[] = {
      {"\x81*", "\x81*", 1},                         // a trail byte 0x2A is no "*"
      {"\x81*", "\x81x", 0}, {"\x81?", "\x81x", 0},  // nor is a trail byte 0x3F a "?"
      {"表*", "表x", 1},     {"*表", "x表", 1},     {"*\\", "a\\", 1},
  };
  ExpectMatches(cases, std::size(cases));
}

TEST(MatchFileType, AnEmptySegmentEatsOneByte) {
  const MatchCase cases[] = {
      {"a**b", "axb", 1},
      {"a**b", "axyb", 1},
      {"a**b", "ab", 0},
  };
  ExpectMatches(cases, std::size(cases));
}

TEST(MatchFileType, ARestartForgetsEarlierPartialMatches) {
  const MatchCase cases[] = {
      {"*ss.c", "ss.c", 1},   {"*ss.c", "xss.c", 1},   {"*ss.c", "asss.c", 0},
      {"*aab*", "xaab.c", 1}, {"*aab*", "xaaab.c", 0},
  };
  ExpectMatches(cases, std::size(cases));
}

TEST(MatchFileType, FramingAnchorsBothEnds) {
  const MatchCase cases[] = {
      {"*.c", "a.c.c", 1}, {"*.c", "a.cc", 0}, {"a*", "ba", 0}, {"*a", "ab", 0}, {"a*", "a", 1},
  };
  ExpectMatches(cases, std::size(cases));
}

TEST(MatchFileType, TheSameWildcardsInAnyOrderMatchTheSameNames) {
  const char* names[] = {"", "a", "ab", "abc", "a.c", "xa.c", "表", "表.c"};
  const char* orders[][3] = {
      {"*?", "?*", nullptr},
      {"*??.c", "?*?.c", "??*.c"},
      {"a*?*", "a?**", "a**?"},
  };
  for (const auto& patterns : orders) {
    for (const char* name : names) {
      const int first = MatchFileType(name, patterns[0]);
      for (size_t i = 1; i < 3 && patterns[i] != nullptr; ++i)
        EXPECT_EQ(MatchFileType(name, patterns[i]), first)
            << "[" << patterns[i] << "] and [" << patterns[0] << "] on [" << name << "]";
    }
  }
}

TEST(MatchFileType, FramingBytesInsideATextStayInBounds) {
  const MatchCase cases[] = {
      // Every segment completes at the inner 0x1F; the rest of the name is unmatched.
      {"a",
       "a\x1F"
       "b",
       0},
      {"*a",
       "a\x1F"
       "a",
       0},
      {"a\x1F", "a", 0},
      {"\x1E"
       "a",
       "a", 0},
      {"*\x1F*",
       "a\x1F"
       "b",
       1},
      {"*", "\x1E\x1F", 1},
      {"\x1E\x1F", "\x1E\x1F", 1},
  };
  ExpectMatches(cases, std::size(cases));
}

// What each kind of pattern does: "!" leaves out, a separator at the end
// names folders (a trail byte 0x5C is none: 表 is 0x95 0x5C).
TEST(FileTypeRules, TakeLeaveOutAndPassOverFolders) {
  const struct {
    std::vector<const char*> patterns;
    const char* name;
    bool takesFile, entersFolder;
  } cases[] = {
      {{"*.c"}, "a.c", true, true},
      {{"*.c"}, "a.h", false, true},
      {{}, "a.h", true, true},
      {{"!*.min.js"}, "a.js", true, true},
      {{"!*.min.js"}, "a.min.js", false, true},
      {{"*.js", "!*.min.js"}, "a.MIN.js", false, true},
      {{"*.c", "!build/"}, "build", false, false},
      {{"*.c", "!build/"}, "build.c", true, true},
      {{"!.git/"}, ".git", true, false},
      {{"!表"}, "表", false, true},
      {{"!*表"}, "一覧表", false, true},
      {{"!"}, "a", true, true},
  };
  for (const auto& c : cases) {
    const FileTypeRules rules(static_cast<int>(c.patterns.size()), c.patterns.data());
    EXPECT_EQ(rules.TakesFile(c.name), c.takesFile) << c.name;
    EXPECT_EQ(rules.EntersFolder(c.name), c.entersFolder) << c.name;
  }
  const char* const backslash[] = {"!build\\"};
  EXPECT_EQ(FileTypeRules(1, backslash).EntersFolder("build"), kPathSeparator != '\\');
}

}  // namespace
