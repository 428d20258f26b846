/*
 * Tests the UTF-8 decoder around the limits of each sequence length and on malformed input. A bad
 * byte has length 1, so a caller can step over it, while a correct start that is cut short has
 * length 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/unicode_chars.h"

namespace {

struct Utf8Case {
  std::string bytes;
  uint32_t codePoint;
  int length;
};

TEST(DecodeUtf8, GivesCodePointsAndMarksEachBadByte) {
  const Utf8Case cases[] = {
      {"a", 'a', 1},
      {"\x7F", 0x7F, 1},
      {"\xC2\x80", 0x80, 2},
      {"\xDF\xBF", 0x7FF, 2},
      {"\xE0\xA0\x80", 0x800, 3},
      {"\xE3\x81\x82", 0x3042, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\x80", kMalformed, 1},
      {"\xC1\xBF", kMalformed, 1},
      {"\xE3\x41\x82", kMalformed, 1},
      {"\xED\xBF\xBF", kMalformed, 1},
      {"\xF5\x80\x80\x80", kMalformed, 1},
      {"\xE3\x81", kMalformed, 0},
      {"\xF0\x9F\x98", kMalformed, 0},
  };
  for (const Utf8Case& c : cases) {
    // Starting from -1 makes a length left unset fail.
    int length = -1;
    const uint32_t codePoint =
        DecodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), &length);
    EXPECT_EQ(codePoint, c.codePoint) << c.bytes;
    EXPECT_EQ(length, c.length) << c.bytes;
  }
}

}  // namespace
