#pragma once

#include <cstddef>

// How EUC-JP and ISO-2022-JP files are told from Shift-JIS ones, by the
// first bytes of a file that is neither UTF-8 nor UTF-16.

// ISO-2022-JP is 7-bit text that holds at least one of the escape
// sequences ESC $ B, ESC $ @, ESC ( J and ESC ( I: whether data holds one.
bool HoldsJisEscape(const unsigned char* data, size_t size);

// EUC-JP: well-formed EUC-JP (pairs of 0xA1-0xFE, 0x8E and a half-width
// katakana, 0x8F and a pair of JIS X 0212; with moreFollows a character
// cut at the end counts as well formed), holding at least
// kEnoughEucJpPairs pairs, each of them a character of code page 932, at
// least one in kKanaShare of them in the rows of Japanese text itself
// (punctuation 0xA1, hiragana 0xA4, katakana 0xA5), and read as Shift-JIS
// more half-width katakana than double-byte characters. Shift-JIS text of
// half-width katakana alone, which may be well-formed EUC-JP, reads as
// pairs of kanji there.
constexpr int kEnoughEucJpPairs = 4;
constexpr size_t kKanaShare = 8;
bool IsEucJpText(const unsigned char* data, size_t size, bool moreFollows);

// Whether EUC-JP text data[0..size) ends inside a character.
bool EndsInsideEucJpChar(const unsigned char* data, size_t size);
