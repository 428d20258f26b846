/*
 * Checks how the encoding of a file is told from a sample of its bytes. A byte order mark decides
 * first; without one, the result depends on whether the bytes are well-formed UTF-8, ISO-2022-JP
 * escapes or EUC-JP text, and Shift-JIS is the answer when none of these holds, also for empty and
 * pure ASCII input. Tables of short samples cover the rules. Longer texts slide a sequence through
 * many offsets under two filter paths, since the detection works on blocks of 64 bytes and has to
 * give the same answer wherever a sequence falls.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/byte_filter.h"
#include "scan/encoding_detection.h"
#include "text/file_encoding.h"

namespace {

// moreFollows says that the sample stops before the file does, so a character cut by the sample's
// end is not held against the encoding.
DetectedEncoding Detect(const std::string& bytes, bool moreFollows = false) {
  return DetectFileEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            moreFollows);
}

struct DetectCase {
  const char* what;
  std::string bytes;
  bool moreFollows;
  FileEncoding encoding;
  // The bytes the mark takes up at the start: 3 for UTF-8, 2 for UTF-16, and 0 when the encoding
  // was told without a mark.
  uint32_t markSize;
};

TEST(DetectFileEncoding, DecidesByMarkThenByWellFormedUtf8) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\xBF"
  // followed directly by "abc" would be read as one escape. A bad sequence makes the whole sample
  // Shift-JIS even beside good UTF-8. A lead byte followed by a letter is such a sequence and not
  // a cut, so moreFollows does not excuse it.
  const DetectCase cases[] = {
      {"empty", "", false, FileEncoding::ShiftJis, 0},
      {"ASCII only", "abc\r\nxyz\n", false, FileEncoding::ShiftJis, 0},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "abc",
       false, FileEncoding::Utf8, 3},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", false, FileEncoding::Utf8, 3},
      {"UTF-8 mark before bad bytes", "\xEF\xBB\xBF\x82\xA0", false, FileEncoding::Utf8, 3},
      {"UTF-16LE mark",
       std::string("\xFF\xFE"
                   "a\0",
                   4),
       false, FileEncoding::Utf16Le, 2},
      {"UTF-16BE mark", std::string("\xFE\xFF\0a", 4), false, FileEncoding::Utf16Be, 2},
      {"half a mark", "\xEF\xBB", false, FileEncoding::ShiftJis, 0},
      {"あ in UTF-8",
       "\xE3\x81\x82"
       "abc",
       false, FileEncoding::Utf8, 0},
      {"2, 3 and 4 bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", false, FileEncoding::Utf8, 0},
      {"あ in Shift-JIS",
       "\x82\xA0"
       "abc",
       false, FileEncoding::ShiftJis, 0},
      {"half-width katakana", "\xB1\xB2\xB3", false, FileEncoding::ShiftJis, 0},
      {"UTF-8 then a Shift-JIS byte", "\xE3\x81\x82\x82\xA0", false, FileEncoding::ShiftJis, 0},
      {"overlong slash",
       "\xC0\xAF"
       "\xE3\x81\x82",
       false, FileEncoding::ShiftJis, 0},
      {"overlong three bytes", "\xE0\x80\xAF", false, FileEncoding::ShiftJis, 0},
      {"a surrogate", "\xED\xA0\x80", false, FileEncoding::ShiftJis, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, FileEncoding::ShiftJis, 0},
      {"a continuation byte alone",
       "a\x80"
       "b",
       false, FileEncoding::ShiftJis, 0},
      {"cut at the end of the file", "\xE3\x81\x82\xE3\x81", false, FileEncoding::ShiftJis, 0},
      {"cut at the end of the sample", "\xE3\x81\x82\xE3\x81", true, FileEncoding::Utf8, 0},
      {"ASCII cut at the end of the sample", "abc\xE3", true, FileEncoding::Utf8, 0},
      {"bad before the end of the sample",
       "\xE3\x81\x82\xE3"
       "a",
       true, FileEncoding::ShiftJis, 0},
  };
  for (const DetectCase& c : cases) {
    const DetectedEncoding detected = Detect(c.bytes, c.moreFollows);
    EXPECT_EQ(detected.encoding, c.encoding) << c.what;
    EXPECT_EQ(detected.markSize, c.markSize) << c.what;
  }
}

// Each sequence placed at every offset of a text of plain three-byte
// characters and ASCII, so that it meets every place of the 64 bytes that
// the detection checks at once, and their ends meet it, on the SSE2 and the
// AVX2 path (where the processor has it).
TEST(DetectFileEncoding, FindsEachSequenceWhereverItFalls) {
  // Good and bad sequences lie close together on purpose: 0xE0 0xA0 0x80 is the smallest
  // three-byte character, while 0xE0 0x80 0xAF is overlong, and 0xED 0x9F 0xBF is the last
  // character before the surrogates, which start at 0xED 0xA0 0x80.
  const struct {
    const char* what;
    std::string sequence;
    FileEncoding encoding;
  } cases[] = {
      {"あ", "\xE3\x81\x82", FileEncoding::Utf8},
      {"U+00E9", "\xC3\xA9", FileEncoding::Utf8},
      {"U+0800", "\xE0\xA0\x80", FileEncoding::Utf8},
      {"U+D7FF", "\xED\x9F\xBF", FileEncoding::Utf8},
      {"U+1F600", "\xF0\x9F\x98\x80", FileEncoding::Utf8},
      {"あ in Shift-JIS", "\x82\xA0", FileEncoding::ShiftJis},
      {"a lead before ASCII",
       "\xE3\x81"
       "a",
       FileEncoding::ShiftJis},
      {"a lead before a lead", "\xE3\xE3\x81\x82", FileEncoding::ShiftJis},
      {"a continuation byte alone", "\x81", FileEncoding::ShiftJis},
      {"four continuation bytes", "\xE3\x81\x82\x82", FileEncoding::ShiftJis},
      {"overlong three bytes", "\xE0\x80\xAF", FileEncoding::ShiftJis},
      {"a surrogate", "\xED\xA0\x80", FileEncoding::ShiftJis},
      {"past U+10FFFF", "\xF4\x90\x80\x80", FileEncoding::ShiftJis},
  };
  const std::string kanji = "\xE6\x97\xA5";  // 日
  for (const FilterPath path : {FilterPath::Sse2, FilterPath::Avx2}) {
    CapFilterPath(path);
    for (const auto& c : cases) {
      // 140 offsets take the sequence across the block edges at 64 and 128 and some bytes beyond.
      for (size_t offset = 0; offset < 140; ++offset) {
        std::string text;
        while (text.size() + kanji.size() <= offset)
          text += kanji;
        // Whole characters fill up to the offset and x makes up the rest, so the text before the
        // sequence stays well-formed. Offset 5 gives one kanji and two x.
        text.append(offset - text.size(), 'x');
        text += c.sequence;
        // 150 bytes follow, so the sequence is also met well inside the text and not just at its
        // tail.
        for (int k = 0; k < 50; ++k)
          text += kanji;
        EXPECT_EQ(Detect(text).encoding, c.encoding)
            << c.what << " at " << offset << ", path " << static_cast<int>(path);
      }
    }
  }
  // The cap lasts until it is set again. Left at Avx2, it would hold for the tests that run after
  // this one.
  CapFilterPath(FilterPath::Avx512);
}

TEST(DetectFileEncoding, TakesLongAsciiOrPlainTextAsWhatItHolds) {
  const std::string kanji = "\xE6\x97\xA5";
  std::string plain;
  for (int k = 0; k < 100; ++k)
    plain += kanji + "ab";
  EXPECT_EQ(Detect(plain).encoding, FileEncoding::Utf8);
  EXPECT_EQ(Detect(std::string(1000, 'a')).encoding, FileEncoding::ShiftJis);
  // The one character that is not ASCII comes after 1000 bytes, so a long ASCII start must not
  // settle the answer.
  EXPECT_EQ(Detect(std::string(1000, 'a') + kanji).encoding, FileEncoding::Utf8);
  // Cut inside its last character by the end of the sample.
  EXPECT_EQ(Detect(plain + "\xE6\x97", true).encoding, FileEncoding::Utf8);
  // The same bytes as above, but now the file ends here, so the cut character is an error and the
  // text is no longer UTF-8.
  EXPECT_EQ(Detect(plain + "\xE6\x97", false).encoding, FileEncoding::ShiftJis);
}

// ISO-2022-JP by its escape sequences in 7-bit text; EUC-JP by well-formed
// pairs of Japanese text. Shift-JIS text stays Shift-JIS, even of
// half-width katakana alone in pairs, which is well-formed EUC-JP too.
TEST(DetectFileEncoding, TellsIsoAndEucJpFromShiftJis) {
  // Three hiragana pairs, with lead 0xA4, then three kanji pairs. This is enough to be taken for
  // EUC-JP, while the three hiragana alone are too few. eucKanji has no kana, and even twelve
  // pairs of it stay Shift-JIS.
  const std::string eucText = "\xA4\xB3\xA4\xEC\xA4\xCF\xC6\xFC\xCB\xDC\xB8\xEC";  // これは日本語
  const std::string eucKanji = "\xB8\xA1\xBA\xF7\xBD\xE8\xCD\xFD\xC6\xFC\xCB\xDC";  // 検索処理日本
  // The escapes count only in 7-bit text, so a single 0xB1 after them turns the answer to
  // Shift-JIS. ESC ( B alone selects ASCII and proves nothing. In EUC-JP, 0x8E must be followed by
  // a half-width katakana byte and 0x8F by two bytes, and one bad pair outweighs the good text
  // before it.
  const DetectCase cases[] = {
      {"ESC $ B", "a\x1B$B$3$l\x1B(B\n", false, FileEncoding::Iso2022Jp, 0},
      {"ESC $ @", "\x1B$@$3\x1B(J\n", false, FileEncoding::Iso2022Jp, 0},
      {"ESC ( I alone", "\x1B(I6^\x1B(B", false, FileEncoding::Iso2022Jp, 0},
      {"ESC ( J alone", "\x1B(Jabc", false, FileEncoding::Iso2022Jp, 0},
      {"ESC ( B alone: ASCII", "\x1B(Babc", false, FileEncoding::ShiftJis, 0},
      {"an escape cut by the end", "abc\x1B$", false, FileEncoding::ShiftJis, 0},
      {"an escape and an 8-bit byte", "\x1B$B$3\x1B(B\xB1", false, FileEncoding::ShiftJis, 0},
      {"EUC-JP text", eucText + "\n" + eucText, false, FileEncoding::EucJp, 0},
      {"EUC-JP with half-width katakana and JIS X 0212", eucText + "\x8E\xB6\x8E\xDE\x8F\xB0\xA1",
       false, FileEncoding::EucJp, 0},
      {"EUC-JP cut by the sample's end", eucText + "\xA4", true, FileEncoding::EucJp, 0},
      {"EUC-JP cut by the file's end", eucText + "\xA4", false, FileEncoding::ShiftJis, 0},
      {"too few pairs", "\xA4\xB3\xA4\xEC\xA4\xCF", false, FileEncoding::ShiftJis, 0},
      {"kanji without kana", eucKanji + eucKanji, false, FileEncoding::ShiftJis, 0},
      {"a pair with no character", eucText + "\xA9\xA1", false, FileEncoding::ShiftJis, 0},
      {"half-width katakana in pairs", "\xB6\xDE\xBB\xDA\xC3\xB2\xDA\xCA\xDE\xBF\xC9\xCC", false,
       FileEncoding::ShiftJis, 0},
      {"Shift-JIS text", "\x82\xB1\x82\xEA\x82\xCD\x93\xFA\x96\x7B", false, FileEncoding::ShiftJis,
       0},
      {"0x8E before no katakana", eucText + "\x8E\xE0", false, FileEncoding::ShiftJis, 0},
  };
  for (const DetectCase& c : cases) {
    const DetectedEncoding detected = Detect(c.bytes, c.moreFollows);
    EXPECT_EQ(detected.encoding, c.encoding) << c.what;
    EXPECT_EQ(detected.markSize, c.markSize) << c.what;
  }
}

// The EUC-JP check 64 bytes at a time gives what the byte loop gives: a
// sequence anywhere in long text, across the blocks' edges and a pair cut
// by one, keeps the text EUC-JP or makes it Shift-JIS.
TEST(DetectFileEncoding, TellsEucJpAlikeOnEveryPath) {
  // The limits are tested from both sides: 0xF4 0xA6 is a character and 0xF4 0xA7 is not. In 0xA4
  // 0x8E 0xB6 0xA4 the middle two bytes would be a good katakana by themselves, but 0x8E already
  // stands where the trail of 0xA4 belongs, so the text is refused.
  const struct {
    const char* what;
    std::string sequence;
    FileEncoding encoding;
  } cases[] = {
      {"あ", "\xA4\xA2", FileEncoding::EucJp},
      {"a half-width katakana", "\x8E\xB6", FileEncoding::EucJp},
      {"a JIS X 0212 character", "\x8F\xB0\xA1", FileEncoding::EucJp},
      {"a full-width digit, of a row with gaps", "\xA3\xB0", FileEncoding::EucJp},
      {"the last kanji of row 84", "\xF4\xA6", FileEncoding::EucJp},
      {"a pair with no character", "\xA9\xA1", FileEncoding::ShiftJis},
      {"past the hiragana", "\xA4\xF4", FileEncoding::ShiftJis},
      {"past row 84", "\xF4\xA7", FileEncoding::ShiftJis},
      {"0x8E before no katakana", "\x8E\xE0", FileEncoding::ShiftJis},
      {"0x8E as a trail", "\xA4\x8E\xB6\xA4", FileEncoding::ShiftJis},
      {"a lead before ASCII", "\xA4x", FileEncoding::ShiftJis},
      {"a lead of a row with gaps before ASCII", "\xA3x", FileEncoding::ShiftJis},
      {"a lead of a row with gaps before 0x8F", "\xA3\x8F\xB0\xA1", FileEncoding::ShiftJis},
      {"0x80", "\x80", FileEncoding::ShiftJis},
      {"0xA0", "\xA0", FileEncoding::ShiftJis},
      {"0xFF", "\xFF", FileEncoding::ShiftJis},
  };
  const std::string text = "\xA4\xB3\xA4\xEC\xA4\xCF\xC6\xFC\xCB\xDC\xB8\xEC";  // これは日本語
  for (const FilterPath path : {FilterPath::Sse2, FilterPath::Avx2}) {
    CapFilterPath(path);
    for (const auto& c : cases) {
      for (size_t offset = 0; offset < 140; ++offset) {
        std::string bytes;
        // Two bytes at a time keep the pairs whole, and the remainder by the text's length starts
        // it over after 12 bytes. An odd offset gets one x. At offset 63 that is 31 pairs and an
        // x, which puts a two-byte sequence on bytes 63 and 64, across a block edge.
        while (bytes.size() + 2 <= offset)
          bytes += text.substr(bytes.size() % text.size(), 2);
        bytes.append(offset - bytes.size(), 'x');
        bytes += c.sequence;
        // 240 bytes of good EUC-JP follow, so a Shift-JIS answer can come only from the sequence
        // and not from too little text.
        for (int k = 0; k < 20; ++k)
          bytes += text;
        EXPECT_EQ(Detect(bytes).encoding, c.encoding)
            << c.what << " at " << offset << ", path " << static_cast<int>(path);
      }
    }
    // Read as Shift-JIS, あ is two half-width katakana and each kanji
    // pair 0xE0 0xA1 a double-byte character: EUC-JP only with more
    // katakana than those, wherever the blocks' edges fall.
    std::string even;
    // Each round reads as two katakana and two double-byte characters, so 30 rounds give 60 of
    // each. A tie is Shift-JIS, and one more あ makes it 62 to 60, which is EUC-JP.
    for (int k = 0; k < 30; ++k)
      even += "\xA4\xA2\xE0\xA1\xE0\xA1";
    // 70 offsets move the text through each position in a block of 64. The x bytes in front are
    // ASCII and do not change the balance.
    for (size_t offset = 0; offset < 70; ++offset) {
      const std::string before(offset, 'x');
      EXPECT_EQ(Detect(before + even).encoding, FileEncoding::ShiftJis)
          << offset << ", path " << static_cast<int>(path);
      EXPECT_EQ(Detect(before + even + "\xA4\xA2").encoding, FileEncoding::EucJp)
          << offset << ", path " << static_cast<int>(path);
    }
  }
  // Lifts the Avx2 cap again for the tests that follow.
  CapFilterPath(FilterPath::Avx512);
}

}  // namespace
