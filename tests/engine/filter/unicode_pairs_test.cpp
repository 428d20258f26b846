/*
 * Checks how a Shift-JIS code is turned into Unicode forms, and how those forms become the byte
 * pairs a search filter looks for. UnicodeFormsOf is compared as a whole set for each code and its
 * options. AddUnicodeStartPairs fills a UTF-8 and a UTF-16 filter together, and HasPair then tells
 * which pairs were added and which were not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "text/shift_jis_unicode.h"
#include "filter/unicode_pairs.h"

namespace {

// The forms as sets of unit sequences.
std::set<std::vector<uint16_t>> FormsOf(int32_t code, SearchOptions options) {
  UnicodeForm forms[kMaxUnicodeForms];
  const int count = UnicodeFormsOf(code, options, forms);
  std::set<std::vector<uint16_t>> units;
  // A set makes the order of the forms irrelevant, and a form given twice would count once.
  for (int k = 0; k < count; ++k)
    units.insert(std::vector<uint16_t>(forms[k].units, forms[k].units + forms[k].count));
  return units;
}

// With both flags neither case nor width is folded; options of 0 fold both.
constexpr SearchOptions kExact = MODE_MATCH_CASE | MODE_MATCH_WIDTH;

struct FormsCase {
  const char* what;
  int32_t code;
  SearchOptions options;
  std::set<std::vector<uint16_t>> forms;
};

TEST(UnicodeFormsOf, GivesEveryUnicodeCharacterThatFoldsToTheCode) {
  const FormsCase cases[] = {
      {"A folded", 'A', 0, {{'A'}, {'a'}, {0xFF21}, {0xFF41}}},
      {"A by case only", 'A', MODE_MATCH_WIDTH, {{'A'}, {'a'}}},
      {"A exactly", 'A', kExact, {{'A'}}},
      {"~ folded", '~', 0, {{'~'}, {0x301C}, {0xFFE3}, {0xFF5E}}},
      {"～ exactly, in its JIS and its Windows form", 0x8160, kExact, {{0x301C}, {0xFF5E}}},
      {"ｶﾞ folded", 0xB6DE, 0, {{0xFF76, 0xFF9E}, {0x30AC}}},
      {"ｱ folded", 0xB1, 0, {{0xFF71}, {0x30A2}}},
      {"あ", 0x82A0, 0, {{0x3042}}},
      {"纊 by its IBM code", 0xFA5C, kExact, {{0x7E8A}}},
      {"a search character with no form", kNoFileForm, 0, {}},
  };
  for (const FormsCase& c : cases)
    EXPECT_EQ(FormsOf(c.code, c.options), c.forms) << c.what;
}

// A one-byte UTF-8 form is paired with the first byte of what follows, a three-byte form by its
// own last two bytes.
TEST(AddUnicodeStartPairs, KeysEachEncodingOnTheBytesOfTheForms) {
  auto utf8 = std::make_unique<PairFilter>();
  auto utf16 = std::make_unique<PairFilter>();
  for (PairFilter* filter : {utf8.get(), utf16.get()})
    ClearPairFilter(filter);
  AddUnicodeStartPairs({utf8.get(), utf16.get()}, 'A', 'B', 0);     // "ab", folded
  // The -1 stands for no known next character, so in UTF-16 the low byte E5 must pair with any
  // byte.
  AddUnicodeStartPairs({utf8.get(), utf16.get()}, 0x93FA, -1, 0);   // 日 alone
  AddUnicodeStartPairs({utf8.get(), utf16.get()}, 0xB6DE, 'C', 0);  // ｶﾞc, folded
  EXPECT_TRUE(HasPair(*utf8, 'a', 'B'));
  EXPECT_TRUE(HasPair(*utf8, 'A', 0xEF)) << "Ｂ or ｂ after a";
  // The c was added only after ｶﾞ, so it must not pair with a.
  EXPECT_FALSE(HasPair(*utf8, 'a', 'c'));
  EXPECT_TRUE(HasPair(*utf8, 0xBD, 0x81)) << "ａ by its last two bytes";
  EXPECT_TRUE(HasPair(*utf8, 0xBC, 0xA1)) << "Ａ by its last two bytes";
  // EF BD begins many half-width and full-width characters, so ａ (EF BD 81) is not keyed on it.
  EXPECT_FALSE(HasPair(*utf8, 0xEF, 0xBD));
  EXPECT_TRUE(HasPair(*utf8, 0x97, 0xA5)) << "日 is E6 97 A5";
  // UTF-16 by the low bytes of two units in a row: ａ is FF41, Ｂ FF22, ｂ FF42.
  EXPECT_TRUE(HasPair(*utf16, 'a', 'B') && HasPair(*utf16, 'A', 'b') &&
              HasPair(*utf16, 0x41, 0x22) && HasPair(*utf16, 0x21, 0x42));
  // The high byte 00 of an ASCII unit takes no part in a pair.
  EXPECT_FALSE(HasPair(*utf16, 'a', 0) || HasPair(*utf16, 0, 'a') || HasPair(*utf16, 'a', 'c'));
  EXPECT_TRUE(HasPair(*utf16, 0xE5, 0) && HasPair(*utf16, 0xE5, 0xFF))
      << "日 (65E5) before any unit";
  EXPECT_TRUE(HasPair(*utf16, 0x76, 0x9E)) << "ｶ (FF76) before its mark (FF9E)";
  EXPECT_TRUE(HasPair(*utf16, 0xAC, 'c')) << "ガ (30AC) before c";
  // The two-unit form is keyed on its own units, so what follows the mark is not looked at.
  EXPECT_FALSE(HasPair(*utf16, 0x76, 'c'));
}

}  // namespace
