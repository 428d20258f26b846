/*
 * Tests the Shift-JIS helpers on byte strings and numeric character codes: the kind of each byte,
 * the search for a single-byte character, upper-casing in place, and the folding of width and
 * case. The Japanese literals must compile to Shift-JIS bytes, as the expected maps and offsets
 * count two bytes for 表. For folding, two parallel strings are decoded to codes and paired by
 * position, which gives the expected result for each code in the swept range.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "text/shift_jis.h"

namespace {

std::string KindMapOf(const std::string& text) {
  // The map comes from the C heap and belongs to the caller, so it is copied into the string
  // before free releases it.
  char* map = NewKindMap(text.c_str());
  std::string result = map;
  std::free(map);
  return result;
}

// Decodes a Shift-JIS text into character codes, joining a half-width
// katakana with a following voicing mark.
std::vector<int32_t> Codes(const std::string& text) {
  std::vector<int32_t> codes;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (IsLeadByte(b) || (IsHalfWidthKatakana(b) && IsVoicingMark(next))) {
      // ｶﾞ, the bytes B6 DE, becomes the one code 0xB6DE. A lead byte at the very end pairs with
      // the 0 that stands for a missing byte.
      codes.push_back(b * 256 + next);
      ++i;
    } else {
      codes.push_back(b);
    }
  }
  return codes;
}

TEST(KindMap, ClassesEachByte) {
  EXPECT_EQ(KindMapOf(""), "");
  // The literal is split because B would otherwise be read as another hex digit of \xA0.
  EXPECT_EQ(KindMapOf("A\x82\xA0"
                      "B"),
            "0120");
  EXPECT_EQ(KindMapOf("ab\x82"), "001") << "a lead byte at the end has no trail";
  EXPECT_EQ(KindMapOf("表"), "12") << "a trail byte 0x5C is no backslash";
  EXPECT_EQ(KindMapOf("\x81\x81\x81"), "121") << "a trail byte in the lead range";
  EXPECT_EQ(KindMapOf("ｶﾞ\xA0\xFD"), "0000") << "katakana, marks and 0xA0, 0xFD are single";
}

TEST(KindMap, BuildWritesTheTerminator) {
  char map[8];
  // With no zero byte in the fill, the comparison can end after 0012 only if the call wrote the
  // fifth byte.
  std::memset(map, 'x', sizeof map);
  BuildKindMap("ab表", map);
  EXPECT_STREQ(map, "0012");
}

TEST(FindCharShiftJis, FindsOnlySingleByteCharacters) {
  const char* text = "表\\x";
  EXPECT_EQ(FindCharShiftJis(text, '\\'), text + 2) << "the 0x5C inside 表 is skipped";
  EXPECT_EQ(FindCharShiftJis("表", '\\'), nullptr);
  EXPECT_EQ(FindCharShiftJis("ア", 'A'), nullptr) << "0x41 as a trail byte";
  EXPECT_EQ(FindCharShiftJis("\x81\x40", '\x81'), nullptr) << "a lead byte is no single byte";
  EXPECT_EQ(FindCharShiftJis("abc", 'z'), nullptr);
  EXPECT_EQ(FindCharShiftJis("abc", '\0'), nullptr) << "the terminator is never found";
  EXPECT_EQ(FindCharShiftJis(text + 2, '\\'), text + 2) << "a byte at index 0";
  EXPECT_EQ(FindCharShiftJis("a\x82", 'b'), nullptr) << "a lone lead byte at the end";
}

TEST(UpperShiftJis, UpperCasesSingleByteLettersOnly) {
  char text[] = "abcｱzヂ";
  EXPECT_EQ(UpperShiftJis(text), text);
  // Bytewise upper-casing would turn ヂ, 0x8361, into ア, 0x8341.
  EXPECT_STREQ(text, "ABCｱZヂ") << "the trail byte 'a' of ヂ stays";
  char lone[] = "a\x82";
  EXPECT_STREQ(UpperShiftJis(lone), "A\x82");
}

// Every full-width form and its half-width one, written as characters.
const char kFullWidth[] =
    "　、。，．・：；？！゛´｀＾￣＿ー―‐／＼～｜‘’“”（）［］｛｝「」＋－＝＜＞′″￥＄％＃＆＊＠"
    "０１２３４５６７８９ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
    "ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトド"
    "ナニヌネノハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶ";
const char kHalfWidth[] =
    " ､｡,.･:;?!\"``^~_ｰ--/\\~|''\"\"()[]{}｢｣+-=<>'\"\\$%#&*@"
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "ｧｱｨｲｩｳｪｴｫｵｶｶﾞｷｷﾞｸｸﾞｹｹﾞｺｺﾞｻｻﾞｼｼﾞｽｽﾞｾｾﾞｿｿﾞﾀﾀﾞﾁﾁﾞｯﾂﾂﾞﾃﾃﾞﾄﾄﾞ"
    "ﾅﾆﾇﾈﾉﾊﾊﾞﾊﾟﾋﾋﾞﾋﾟﾌﾌﾞﾌﾟﾍﾍﾞﾍﾟﾎﾎﾞﾎﾟﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜﾜｲｴｦﾝｳﾞｶｹ";

TEST(FoldWidth, FoldsEveryListedFormAndNothingElse) {
  const std::vector<int32_t> full = Codes(kFullWidth);
  const std::vector<int32_t> half = Codes(kHalfWidth);
  // A form missing from one string would shift every later pair, so both counts are fixed before
  // pairing.
  ASSERT_EQ(full.size(), 197u);
  ASSERT_EQ(half.size(), full.size());
  std::map<int32_t, int32_t> folds;
  for (size_t i = 0; i < full.size(); ++i)
    folds[full[i]] = half[i];
  ASSERT_EQ(folds.size(), 197u) << "no full-width form is listed twice";

  // The sweep also covers hiragana and codes that are no character, which must come back
  // unchanged.
  for (int32_t code = 0x8140; code <= 0x8396; ++code) {
    const auto fold = folds.find(code);
    const int32_t expected = fold != folds.end() ? fold->second : code;
    EXPECT_EQ(FoldWidth(code), expected) << std::hex << "code 0x" << code;
  }
}

TEST(FoldWidth, LeavesCodesOutsideTheTableAlone) {
  for (int32_t code : {0, 0x20, 0x41, 0xB1, 0xB6DE, 0x813F, 0x8397, 0x889F, 0xFFFF, -1})
    EXPECT_EQ(FoldWidth(code), code) << std::hex << code;
  EXPECT_EQ(FoldWidth(0x814B), 0x814B) << "゜ has no half-width form of its own";
  EXPECT_EQ(FoldWidth(0x82A0), 0x82A0) << "hiragana あ";
  EXPECT_EQ(FoldWidth(0x837F), 0x837F) << "no character";
}

// Each option switches one fold off. With neither, ａ, 0x8281, ends as A, 0x41; with
// MODE_MATCH_WIDTH alone it stays full-width and ends as Ａ, 0x8260.
TEST(FoldChar, FoldsWidthThenCaseByTheOptions) {
  struct Case {
    int32_t code;
    SearchOptions options;
    int32_t folded;
  };
  const Case cases[] = {
      {0x8281, 0, 0x41},  // ａ
      {0x8260, 0, 0x41},  // Ａ
      {'a', 0, 0x41},
      {'A', 0, 0x41},
      {0x834B, 0, 0xB6DE},  // ガ
      {0x8281, MODE_MATCH_CASE, 0x61},
      {0x8260, MODE_MATCH_CASE, 0x41},
      {0x8281, MODE_MATCH_WIDTH, 0x8260},
      {'a', MODE_MATCH_WIDTH, 0x41},
      {0x8281, MODE_MATCH_CASE | MODE_MATCH_WIDTH, 0x8281},
      {'z', MODE_MATCH_CASE, 'z'},
      {0x839F, 0, 0x839F},  // Greek Α keeps its case
      {0x83BF, 0, 0x83BF},  // Greek α
      {'\n', 0, '\n'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FoldChar(c.code, c.options), c.folded)
        << std::hex << "code 0x" << c.code << " options " << c.options;
}

}  // namespace
