// The rows as the grep format's lines, in Shift-JIS, UTF-8 and UTF-16, each
// line from its file's own characters.

#include "result_text.h"

#include <gtest/gtest.h>

#include <string>

#include "unicode_fixture.h"

namespace {

// Turns single hits into rows of the shape path:line:text with a CR LF and compares them byte for
// byte in each output form. Row calls AppendGrepRow on an empty string, while the expected text is
// mostly written in Shift-JIS and converted by Utf8Of or Utf16LeOf. The hit's encoding tells how
// the line's bytes are to be read, and the form tells how the row is written.
StoredHit HitOf(const char* path, int64_t line, FileEncoding encoding) {
  return StoredHit{path, line, 0, 0, encoding, 0};
}

std::string Row(const StoredHit& hit, const std::string& line, TextForm form, bool complete = true,
                bool nulAsBlank = false) {
  std::string out;
  AppendGrepRow(hit, line, complete, form, nulAsBlank, &out);
  return out;
}

// The false passed to AppendUnit puts the low byte first; true, used further down, gives
// big-endian units.
std::string Utf16LeOf(const std::string& shiftJis) {
  std::string out;
  for (const uint16_t unit : UnitsOf(shiftJis))
    AppendUnit(unit, false, &out);
  return out;
}

TEST(ResultText, AShiftJisRowInEachForm) {
  const StoredHit hit = HitOf("C:\\表\\a.c", 12, FileEncoding::ShiftJis);
  const std::string line = "int 表 = 1;\t// ｶﾞ";
  EXPECT_EQ(Row(hit, line, TextForm::ShiftJis), "C:\\表\\a.c:12:" + line + "\r\n");
  EXPECT_EQ(Row(hit, line, TextForm::Utf8), Utf8Of("C:\\表\\a.c:12:" + line + "\r\n"));
  EXPECT_EQ(Row(hit, line, TextForm::Utf16Le), Utf16LeOf("C:\\表\\a.c:12:" + line + "\r\n"));
}

TEST(ResultText, AUnicodeLineKeepsCharactersThatShiftJisLacks) {
  // é (U+00E9) and 😀 (U+1F600) have no code page form; 表 has.
  const std::string utf8 = "caf\xC3\xA9 \xF0\x9F\x98\x80 " + Utf8Of("表");
  const StoredHit hit = HitOf("C:\\u.txt", 3, FileEncoding::Utf8);
  EXPECT_EQ(Row(hit, utf8, TextForm::Utf8), "C:\\u.txt:3:" + utf8 + "\r\n");
  // Each character that is lacking becomes one '?', whatever its length: two bytes for é, four for
  // 😀.
  EXPECT_EQ(Row(hit, utf8, TextForm::ShiftJis), "C:\\u.txt:3:caf? ? 表\r\n");
  std::string utf16be;
  // D83D DE00 is the surrogate pair of U+1F600.
  for (const uint32_t unit : {0x63u, 0xE9u, 0xD83Du, 0xDE00u})
    AppendUnit(unit, true, &utf16be);
  // The rest is appended unit by unit, since é and 😀 cannot be written in the Shift-JIS text that
  // Utf16LeOf takes.
  std::string expected = Utf16LeOf("C:\\u.txt:3:");
  for (const uint32_t unit : {0x63u, 0xE9u, 0xD83Du, 0xDE00u, 0x0Du, 0x0Au})
    AppendUnit(unit, false, &expected);
  EXPECT_EQ(Row(HitOf("C:\\u.txt", 3, FileEncoding::Utf16Be), utf16be, TextForm::Utf16Le),
            expected);
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  EXPECT_EQ(Row(hit,
                "a\xFF"
                "b",
                TextForm::Utf8),
            "C:\\u.txt:3:a\xEF\xBF\xBD"
            "b\r\n")
      << "a malformed byte as U+FFFD";
}

TEST(ResultText, AJisEncodingsLineGoesToUnicodeThroughItsShiftJisForm) {
  // 表 is C9 BD in EUC-JP and 49 3D after ESC $ B in ISO-2022-JP.
  const std::string euc = "a\xC9\xBD", jis = "a\x1B$BI=\x1B(B";
  EXPECT_EQ(Row(HitOf("p", 2, FileEncoding::EucJp), euc, TextForm::Utf8), Utf8Of("p:2:a表\r\n"));
  EXPECT_EQ(Row(HitOf("p", 2, FileEncoding::Iso2022Jp), jis, TextForm::Utf16Le),
            Utf16LeOf("p:2:a表\r\n"));
  EXPECT_EQ(Row(HitOf("p", 2, FileEncoding::EucJp), euc, TextForm::ShiftJis), "p:2:a表\r\n");
}

TEST(ResultText, ACutLineLeavesOutItsCutCharacterAndNulsCanBeBlanks) {
  const StoredHit utf8 = HitOf("p", 1, FileEncoding::Utf8);
  // E8 A1 are the first two of the three bytes of 表 in UTF-8. With complete false they count as
  // cut off by the reading and are dropped.
  EXPECT_EQ(Row(utf8, "ab\xE8\xA1", TextForm::Utf8, false), "p:1:ab\r\n");
  EXPECT_EQ(Row(utf8, "ab\xE8\xA1", TextForm::Utf8, true), "p:1:ab\xEF\xBF\xBD\xEF\xBF\xBD\r\n")
      << "at the line's own end each byte of the cut sequence is malformed";
  const StoredHit sjis = HitOf("p", 1, FileEncoding::ShiftJis);
  EXPECT_EQ(Row(sjis, "ab\x95", TextForm::Utf8, false), "p:1:ab\r\n");
  EXPECT_EQ(Row(sjis, "ab\x95", TextForm::ShiftJis, false), "p:1:ab\r\n");
  // The length is given because a plain literal would end at the NUL.
  const std::string nul("a\0b", 3);
  EXPECT_EQ(Row(sjis, nul, TextForm::ShiftJis, true, true), "p:1:a b\r\n");
  EXPECT_EQ(Row(sjis, nul, TextForm::Utf16Le, true, true), Utf16LeOf("p:1:a b\r\n"));
  EXPECT_EQ(Row(sjis, nul, TextForm::ShiftJis), "p:1:" + nul + "\r\n") << "a file keeps it";
}

}  // namespace
