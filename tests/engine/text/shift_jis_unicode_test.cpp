#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/shift_jis_unicode.h"
#include "text/unicode_text.h"

namespace {

// FNV-1a over the 16-bit entries, low byte first.
uint32_t Checksum(const uint16_t* table, size_t count) {
  uint32_t hash = 2166136261u;
  for (size_t k = 0; k < count; ++k)
    for (const unsigned byte : {table[k] & 0xFFu, table[k] >> 8u & 0xFFu}) {
      hash ^= byte;
      hash *= 16777619u;
    }
  return hash;
}

// Both builds, each with its system's own converter, give these tables: the
// figures were taken from one and hold for the other.
TEST(ShiftJisTables, AreTheSameOnEveryPlatform) {
  const ShiftJisTables& tables = TheShiftJisTables();
  EXPECT_EQ(Checksum(tables.toUnicode, 0x10000), 3000006203u);
  EXPECT_EQ(Checksum(tables.fromUnicode, 0x10000), 2746317691u);
  size_t codes = 0;
  for (const uint16_t unit : tables.toUnicode)
    codes += unit != kNoForm;
  EXPECT_EQ(codes, 9795u);
}

struct UnicodeCase {
  const char* what;
  uint32_t codePoint;
  int32_t code;
};

TEST(ShiftJisFromUnicode, TakesOnlyExactForms) {
  const UnicodeCase cases[] = {
      {"a", 'a', 'a'},
      {"a line feed", 0x0A, 0x0A},
      {"a backslash", 0x5C, 0x5C},
      {"あ", 0x3042, 0x82A0},
      {"表", 0x8868, 0x955C},
      {"ｱ", 0xFF71, 0xB1},
      {"ﾞ", 0xFF9E, 0xDE},
      {"～, the code page's wave dash", 0xFF5E, 0x8160},
      {"纊, in the NEC and the IBM rows", 0x7E8A, 0xFA5C},
      {"≒, in the JIS and the NEC rows", 0x2252, 0x81E0},
      {"Ⅰ, in the NEC and the IBM rows", 0x2160, 0x8754},
      {"a user-defined character", 0xE000, 0xF040},
      {"the JIS wave dash 〜, one character with ～", 0x301C, 0x8160},
      {"the JIS double vertical line ‖, one with ∥", 0x2016, 0x8161},
      {"the JIS minus sign −, one with －", 0x2212, 0x817C},
      {"the JIS em dash —, one with ―", 0x2014, 0x815C},
      {"the JIS cent sign ¢, one with ￠", 0xA2, 0x8191},
      {"the JIS pound sign £, one with ￡", 0xA3, 0x8192},
      {"the JIS not sign ¬, one with ￢", 0xAC, 0x81CA},
      {"the code page's horizontal bar ―", 0x2015, 0x815C},
      {"the yen sign, whose look-alike is the backslash", 0xA5, kNoForm},
      {"the overline, whose look-alike is the tilde", 0x203E, kNoForm},
      {"e acute", 0xE9, kNoForm},
      {"a hangul syllable", 0xD55C, kNoForm},
      {"a C1 control", 0x80, kNoForm},
      {"an emoji", 0x1F600, kNoForm},
  };
  for (const UnicodeCase& c : cases)
    EXPECT_EQ(ShiftJisFromUnicode(c.codePoint), c.code) << c.what;
}

struct StringCharCase {
  const char* what;
  int32_t code;
  int32_t through;
};

TEST(ShiftJisThroughUnicode, GivesEachSearchCharacterTheFormOfAUnicodeFile) {
  const StringCharCase cases[] = {
      {"a", 'a', 'a'},
      {"あ", 0x82A0, 0x82A0},
      {"纊 in the NEC row", 0xED40, 0xFA5C},
      {"纊 in the IBM row", 0xFA5C, 0xFA5C},
      {"¬ in the IBM row", 0xFA54, 0x81CA},
      {"Ⅰ in the IBM row", 0xFA4A, 0x8754},
      {"ｶﾞ, a katakana with its mark", 0xB6DE, 0xB6DE},
      {"ｱ", 0xB1, 0xB1},
      {"a lead byte with no character", 0x8540, kNoFileForm},
      {"the byte 0x80", 0x80, kNoFileForm},
      {"the byte 0xA0", 0xA0, kNoFileForm},
      {"the byte 0xFD", 0xFD, kNoFileForm},
  };
  for (const StringCharCase& c : cases)
    EXPECT_EQ(ShiftJisThroughUnicode(c.code), c.through) << c.what;
}

// A typed string goes to the codes it is searched as: a JIS form to the
// code of its Windows form; a character with no code, or bytes that are no
// UTF-8, to nothing.
TEST(Utf8ToShiftJis, GivesTheCodesOfATypedString) {
  const struct {
    std::string utf8;
    bool converts;
    std::string shiftJis;
  } cases[] = {
      {"abc", true, "abc"},
      {"\xE3\x80\x9C", true, "\x81\x60"},  // 〜 U+301C
      {"\xEF\xBD\x9E", true, "\x81\x60"},  // ～ U+FF5E
      {"\xE2\x88\x92x", true,
       "\x81\x7C"
       "x"},                                           // − U+2212
      {"\xEF\xBD\xB6\xEF\xBE\x9E", true, "\xB6\xDE"},  // ｶﾞ
      {"\xC3\xA9", false, ""},                         // é
      {"\xC2\xA5", false, ""},                         // ¥, whose look-alike is 0x5C
      {"\xE7\xBA\x8A", true, "\xFA\x5C"},              // 纊, by its IBM code
      {"\xEF\xBD\xA1", true, "\xA1"},                  // ｡, a half-width single byte
      {"\xF0\x9F\x98\x80", false, ""},                 // an emoji
      {"\xE3\x80", false, ""},                         // cut
      {"\xFF", false, ""},
  };
  for (const auto& c : cases) {
    std::string shiftJis;
    EXPECT_EQ(Utf8ToShiftJis(c.utf8, &shiftJis), c.converts) << c.utf8;
    if (c.converts) {
      EXPECT_EQ(shiftJis, c.shiftJis) << c.utf8;
    }
  }
}

}  // namespace
