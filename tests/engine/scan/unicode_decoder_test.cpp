/*
 * Checks that UTF-8 and UTF-16 text turns into the expected code page 932 codes, however the input
 * is divided into blocks. DecodeInBlocks drives a decoder the way a reader of blocks must: finish
 * what is pending, decode the rest of the block, and flush at the end of the file.
 * ExpectSameInAnyBlocks repeats that with many cuts and wants the same codes from each. The last
 * test covers ConvertToShiftJis, which works on one buffer and reports how much of it was taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/unicode_decoder.h"
#include "text/unicode_text.h"

namespace {

using Codes = std::vector<int32_t>;

// The pointer refers into text, so the string must outlive it and stay unchanged.
const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// The codes of text fed to the decoder in blocks cut at the given offsets.
template <FileEncoding kEncoding>
Codes DecodeInBlocks(const std::string& text, const std::vector<size_t>& cuts) {
  // One decoder lives through all blocks, since it holds the bytes of a character that a cut has
  // split.
  UnicodeDecoder<kEncoding> decoder;
  Codes codes;
  int32_t code;
  size_t start = 0;
  // The cuts must ascend and stay within the text, or the unsigned size below would wrap. With no
  // cuts the whole text is one block.
  std::vector<size_t> ends = cuts;
  ends.push_back(text.size());
  for (const size_t end : ends) {
    const unsigned char* data = Bytes(text) + start;
    const size_t size = end - start;
    start = end;
    if (size == 0)
      continue;
    size_t i = 0;
    bool blockUsed = false;
    // Pending bytes come before those of the new block, so they are finished before Next is
    // called. This is a loop because one pending sequence can give several codes, as when E3 81
    // turns out malformed and each byte counts. A false from FinishPending means that the block
    // ran out first, and Next is then skipped.
    while (decoder.IsPending() && !blockUsed) {
      blockUsed = !decoder.FinishPending(data, size, &i, &code);
      if (!blockUsed)
        codes.push_back(code);
    }
    // Starts at i, past the bytes that FinishPending took. Next returns false when the rest of the
    // block does not settle a character.
    while (!blockUsed && i < size && decoder.Next(data, &i, size, &code))
      codes.push_back(code);
  }
  // Nothing more can follow, so what is still held comes out now: a ｶ that was waiting for a mark,
  // or one kNoForm for each byte of a cut sequence.
  while (decoder.FinishFile(&code))
    codes.push_back(code);
  return codes;
}

// The second cut lies one to three bytes after the first, which makes short middle blocks and
// spreads one character over three. The six bytes of ｶﾞ are decoded 15 times: once whole, with 5
// single cuts and with 9 pairs.
template <FileEncoding kEncoding>
void ExpectSameInAnyBlocks(const std::string& text, const Codes& expected, const char* what) {
  EXPECT_EQ(DecodeInBlocks<kEncoding>(text, {}), expected) << what;
  for (size_t cut = 1; cut < text.size(); ++cut) {
    EXPECT_EQ(DecodeInBlocks<kEncoding>(text, {cut}), expected) << what << " cut at " << cut;
    for (size_t second = cut + 1; second < text.size() && second <= cut + 3; ++second)
      EXPECT_EQ(DecodeInBlocks<kEncoding>(text, {cut, second}), expected)
          << what << " cut at " << cut << " and " << second;
  }
}

// A two-byte code has its lead byte on top, so 82 A0 is 0x82A0. A half-width katakana and its mark
// share one code in the same way, 0xB6DE.
struct DecodeCase {
  const char* what;
  std::string text;
  Codes codes;
};

TEST(UnicodeDecoder, Utf8GivesCodePageCodesWhereverTheBlocksEnd) {
  // Some literals are split before a letter because a hex escape takes every hex digit after it:
  // \x82abc would be read as one escape.
  const DecodeCase cases[] = {
      {"ASCII and a line feed", "ab\n", {'a', 'b', '\n'}},
      {"あabc",
       "\xE3\x81\x82"
       "abc",
       {0x82A0, 'a', 'b', 'c'}},
      {"テスト", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", {0x8365, 0x8358, 0x8367}},
      {"ｶﾞ is one character", "\xEF\xBD\xB6\xEF\xBE\x9E", {0xB6DE}},
      {"ｶ then a",
       "\xEF\xBD\xB6"
       "a",
       {0xB6, 'a'}},
      {"ｶ at the end", "a\xEF\xBD\xB6", {'a', 0xB6}},
      {"ﾞ alone", "\xEF\xBE\x9E", {0xDE}},
      {"no form: e acute, hangul, emoji",
       "\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80",
       {kNoForm, kNoForm, kNoForm}},
      {"each malformed byte",
       "\xE3\x81"
       "a\x80\xFF",
       {kNoForm, kNoForm, 'a', kNoForm, kNoForm}},
      {"a cut sequence at the end", "a\xE3\x81", {'a', kNoForm, kNoForm}},
      {"ｶ before a cut mark", "\xEF\xBD\xB6\xEF\xBE", {0xB6, kNoForm, kNoForm}},
  };
  for (const DecodeCase& c : cases)
    ExpectSameInAnyBlocks<FileEncoding::Utf8>(c.text, c.codes, c.what);
}

// The UTF-16LE bytes of units; BE swaps each pair.
std::string Utf16(std::initializer_list<uint16_t> units, bool bigEndian) {
  std::string text;
  for (const uint16_t unit : units) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    // The braces make a string of these two characters; parentheses would mean a count and a fill
    // character. 0x4E0A becomes 0A 4E, or 4E 0A in big-endian order.
    text += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return text;
}

TEST(UnicodeDecoder, Utf16GivesCodePageCodesInBothByteOrders) {
  for (const bool bigEndian : {false, true}) {
    const DecodeCase cases[] = {
        {"abc and a line feed", Utf16({'a', 'b', '\n'}, bigEndian), {'a', 'b', '\n'}},
        {"上 holds the byte 0x0A", Utf16({0x4E0A, '\n'}, bigEndian), {0x8FE3, '\n'}},
        {"ｶﾞ", Utf16({0xFF76, 0xFF9E}, bigEndian), {0xB6DE}},
        {"a surrogate pair", Utf16({0xD83D, 0xDE00, 'a'}, bigEndian), {kNoForm, 'a'}},
        {"lone surrogates",
         Utf16({0xDE00, 'a', 0xD83D, 'b'}, bigEndian),
         {kNoForm, 'a', kNoForm, 'b'}},
        {"a high surrogate at the end", Utf16({'a', 0xD83D}, bigEndian), {'a', kNoForm}},
        {"an odd byte at the end", Utf16({'a'}, bigEndian) + "x", {'a', kNoForm}},
    };
    for (const DecodeCase& c : cases) {
      // The encoding is a template argument and must be known at compile time, so the flag picks
      // between two instantiations.
      if (bigEndian)
        ExpectSameInAnyBlocks<FileEncoding::Utf16Be>(c.text, c.codes, c.what);
      else
        ExpectSameInAnyBlocks<FileEncoding::Utf16Le>(c.text, c.codes, c.what);
    }
  }
}

struct ConvertCase {
  FileEncoding encoding;
  std::string text;
  // When set, an incomplete character at the end is left for the next call: a E3 81 gives a with 1
  // byte taken. When clear, such bytes become question marks and count as taken.
  bool moreFollows;
  std::string converted;
  size_t taken;
};

TEST(ConvertToShiftJis, ShowsCharactersWithoutAFormAsQuestionMarks) {
  const ConvertCase cases[] = {
      {FileEncoding::Utf8,
       "\xE3\x81\x82"
       "abc\r\n",
       false, "あabc\r\n", 8},
      {FileEncoding::Utf8, "\xEF\xBD\xB6\xEF\xBE\x9E", false, "ｶﾞ", 6},
      {FileEncoding::Utf8, "\xC3\xA9t\xC3\xA9", false, "?t?", 5},
      {FileEncoding::Utf8, "a\x80\xE3\x81", false, "a???", 4},
      {FileEncoding::Utf8, "a\xE3\x81", true, "a", 1},
      {FileEncoding::Utf16Le, Utf16({0x65E5, 'a', 0xD83D, 0xDE00}, false), false, "日a?", 8},
      {FileEncoding::Utf16Be, Utf16({0x65E5, '\n'}, true) + "\x65", true, "日\n", 4},
      {FileEncoding::Utf16Be, Utf16({'a', 0xD83D}, true), true, "a", 2},
      {FileEncoding::ShiftJis, "\x82\xA0\x80", false, "\x82\xA0\x80", 3},
  };
  for (const ConvertCase& c : cases) {
    // The input size is room enough, since no character in these cases grows: three UTF-8 bytes
    // become at most two, and a malformed byte becomes one question mark.
    std::string out(c.text.size(), '\0');
    size_t taken = 0;
    // The conversion writes into the full-size buffer before resize runs, and its return value
    // then trims the string to the bytes written.
    out.resize(ConvertToShiftJis(c.encoding, Bytes(c.text), c.text.size(), c.moreFollows, &out[0],
                                 &taken));
    EXPECT_EQ(out, c.converted) << c.text;
    EXPECT_EQ(taken, c.taken) << c.text;
  }
}

}  // namespace
