#pragma once

// Why a regular expression does not compile, and where: the warning that
// the search shows for it.

#include <cstddef>

enum class RegexErrorKind {
  None,
  UnclosedGroup,       // "(" without ")"
  UnopenedGroup,       // ")" without "("
  UnsupportedGroup,    // "(?" other than "(?:"
  UnclosedClass,       // "[" without "]"
  UnsupportedClass,    // "[:" inside a class
  NothingToRepeat,     // a quantifier after nothing, an anchor or a quantifier
  RepeatOrder,         // "{5,3}"
  RepeatTooLarge,      // a count above kMaxRegexRepeat
  RangeOrder,          // "z-a"
  RangeEnd,            // "\d" or a character without a code point at a range's end
  TrailingBackslash,   // "\" at the end
  UnknownEscape,       // "\q"
  BadHexEscape,        // "\x" without two digits or "{digits}", or a surrogate
  CodePointTooLarge,   // "\x{110000}"
  CutCharacter,        // a lead byte at the end of the pattern
  TooDeep,             // groups nested deeper than kMaxRegexNesting
  TooLarge,            // a repetition that makes the automaton too large
  BinaryDoubleByte,    // a double-byte character in a class of a binary search
  BinaryCodeTooLarge,  // "\x{100}" or more in a binary search
};

// Counts above this are refused, as other engines refuse them.
constexpr int kMaxRegexRepeat = 1000;
constexpr int kMaxRegexNesting = 100;
// Classes and characters, each a row of the automaton's class table.
constexpr int kMaxRegexSets = 2000;

// The pattern's own bytes that the message quotes, cut at a character.
constexpr size_t kRegexFragmentSize = 32;

struct RegexError {
  RegexErrorKind kind = RegexErrorKind::None;
  int position = 0;  // of the construct, in characters from 1
  char fragment[kRegexFragmentSize] = {};
};

// The search's warning for error: 「検索文字の正規表現が正しくありません（3
// 文字目の「(」が閉じていません）。」, written into out[0..size) and always terminated; cut at a
// character when it does not fit.
void FormatRegexError(const RegexError& error, char* out, size_t size);
