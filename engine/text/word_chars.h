#pragma once

#include <cstddef>
#include <cstdint>

// The characters that a whole-word search (kestrine-grep -w) takes as parts
// of words: the letters, marks and digits of every script, _ and its
// full-width form ＿. A string found as a whole word stands between
// characters that are none of them, or at the ends of its line.

struct WordRange {
  uint32_t first, last;
};

// The ranges of the word characters' code points, in ascending order
// (word_ranges.cpp, made by make-word-ranges).
extern const WordRange kWordRanges[];
extern const size_t kWordRangeCount;

bool IsWordCodePoint(uint32_t codePoint);

// The same of a scanner's character code: a code page 932 code, or a
// half-width katakana with its voicing mark (0xB6DE). A code with no
// Unicode form is none.
bool IsWordCode(int32_t code);

// A byte of the binary scanner, which knows no characters: an ASCII letter
// or digit, or _.
inline bool IsWordByte(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z') || byte == '_';
}
