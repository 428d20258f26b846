/*
 * Tests which characters count as parts of a word, from three sides: Shift-JIS codes, Unicode code
 * points and single bytes of binary data. A helper first turns each Shift-JIS literal into the
 * code that the check takes. The range table is also tested for order, with gaps between its
 * entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/shift_jis.h"
#include "text/word_chars.h"

namespace {

// The scanner's code of the first character of a Shift-JIS text.
int32_t CodeOf(const std::string& shiftJis) {
  const auto lead = static_cast<unsigned char>(shiftJis[0]);
  // The size test tells ｶﾞ, two bytes joined to 0xB6DE, from a lone ｱ, which stays 0xB1.
  if (IsLeadByte(lead) || (shiftJis.size() == 2 && IsHalfWidthKatakana(lead)))
    return lead * 256 + static_cast<unsigned char>(shiftJis[1]);
  return lead;
}

TEST(WordChars, LettersDigitsAndLowLinesOfEveryScriptAreWordCharacters) {
  for (const char* word : {"a", "Z", "0",  "_",  "ａ", "Ｚ", "０", "＿", "あ", "ア", "ヴ", "ｱ",
                           "ｰ", "ﾞ", "ｶﾞ", "漢", "々", "ー", "α",  "Я",  "ゝ", "〇", "Ⅰ",  "①"})
    EXPECT_TRUE(IsWordCode(CodeOf(word))) << word;
  for (const char* other : {" ", "-", ".", "\t", "、", "。", "・", "｡", "･", "！", "＠", "「", "☆",
                            "＄", "　", "゛", "→", "─", "\x82\n"})
    EXPECT_FALSE(IsWordCode(CodeOf(other))) << other;
  for (const uint32_t word : {0xE9u, 0xD55Cu, 0x4E00u, 0x10400u, 0x20BB7u, 0x0301u})
    EXPECT_TRUE(IsWordCodePoint(word)) << std::hex << word;
  for (const uint32_t other : {0x20u, 0x2022u, 0x1F600u, 0x3000u, 0xD800u, 0x110000u, 0xFFFFFFFFu})
    EXPECT_FALSE(IsWordCodePoint(other)) << std::hex << other;
}

TEST(WordChars, TheRangesAscendWithoutOverlapping) {
  ASSERT_GT(kWordRangeCount, 0u);
  for (size_t i = 0; i < kWordRangeCount; ++i) {
    EXPECT_LE(kWordRanges[i].first, kWordRanges[i].last) << i;
    if (i > 0) {
      // Ranges that merely touch fail too: after one ending at 0x39, the next must start at 0x3B
      // or later.
      EXPECT_GT(kWordRanges[i].first, kWordRanges[i - 1].last + 1) << i;
    }
  }
}

TEST(WordChars, BinaryWordBytesAreAsciiLettersDigitsAndLowLine) {
  int words = 0;
  for (int byte = 0; byte < 256; ++byte)
    words += IsWordByte(static_cast<unsigned char>(byte)) ? 1 : 0;
  EXPECT_EQ(words, 26 + 26 + 10 + 1);
  EXPECT_FALSE(IsWordByte(0x82));
}

}  // namespace
