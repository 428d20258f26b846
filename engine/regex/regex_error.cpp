/*
 * Turns a parser's error into one warning sentence in the caller's buffer: fixed opening,
 * position, the text for the kind with the quoted fragment set in, fixed ending. The pieces go
 * through Append in that order and share one count of bytes used, which stays below the buffer
 * size so that the terminating NUL has room.
 */
#include "regex/regex_error.h"

#include <cstdio>
#include <cstring>

#include "text/shift_jis.h"

namespace {

constexpr char kBegin[] = "検索文字の正規表現が正しくありません（";
constexpr char kEnd[] = "）。";

// The texts after the position; %s is the quoted fragment.
struct ErrorText {
  RegexErrorKind kind;
  const char* text;
};

constexpr ErrorText kTexts[] = {
    {RegexErrorKind::UnclosedGroup, "「%s」が閉じていません"},
    {RegexErrorKind::UnopenedGroup, "「%s」に対応する「(」がありません"},
    {RegexErrorKind::UnsupportedGroup, "「%s」の形は使えません"},
    {RegexErrorKind::UnclosedClass, "「%s」が閉じていません"},
    {RegexErrorKind::UnsupportedClass, "「%s」の形は使えません"},
    {RegexErrorKind::NothingToRepeat, "「%s」の前に繰り返すものがありません"},
    {RegexErrorKind::RepeatOrder, "「%s」の回数が逆順です"},
    {RegexErrorKind::RepeatTooLarge, "「%s」の回数が 1000 を超えています"},
    {RegexErrorKind::RangeOrder, "範囲「%s」が逆順です"},
    {RegexErrorKind::RangeEnd, "「%s」は範囲の端に使えません"},
    {RegexErrorKind::TrailingBackslash, "「%s」の後に文字がありません"},
    {RegexErrorKind::UnknownEscape, "「%s」は使えません"},
    {RegexErrorKind::BadHexEscape, "「%s」の 16 進数が正しくありません"},
    {RegexErrorKind::CodePointTooLarge, "「%s」が大きすぎます"},
    {RegexErrorKind::CutCharacter, "２バイト文字の２バイト目がありません"},
    {RegexErrorKind::TooDeep, "「%s」の入れ子が深すぎます"},
    {RegexErrorKind::TooLarge, "「%s」で正規表現が大きすぎます"},
    {RegexErrorKind::BinaryDoubleByte, "「%s」はバイナリサーチの文字集合に使えません"},
    {RegexErrorKind::BinaryCodeTooLarge, "「%s」はバイナリサーチでは使えません"},
};

const char* TextOf(RegexErrorKind kind) {
  for (const ErrorText& entry : kTexts)
    if (entry.kind == kind)
      return entry.text;
  // RegexErrorKind::None has no row and gives an empty text, which leaves just the position
  // between opening and ending.
  return "";
}

// Appends text[0..length) to out[0..size) at *used, cut before a
// character that does not fit with the terminating NUL.
void Append(char* out, size_t size, size_t* used, const char* text, size_t length) {
  for (size_t i = 0; i < length;) {
    // A lead byte that ends the text counts as one byte, so the copy never reads past length.
    const bool pair = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length;
    const size_t width = pair ? 2 : 1;
    // With size 8, a pair at 5 fits and leaves index 7 for the NUL; a pair at 6 does not.
    if (*used + width >= size)
      return;
    std::memcpy(out + *used, text + i, width);
    *used += width;
    i += width;
  }
}

void Append(char* out, size_t size, size_t* used, const char* text) {
  Append(out, size, used, text, std::strlen(text));
}

}  // namespace

void FormatRegexError(const RegexError& error, char* out, size_t size) {
  if (size == 0)
    return;
  // The longest int takes 11 characters; with the space, four two-byte characters and the NUL that
  // makes 21.
  char position[24];
  std::snprintf(position, sizeof position, "%d 文字目の", error.position);
  // The fragment takes the place of the text's %s.
  const char* text = TextOf(error.kind);
  // The fragment is spliced in by hand, not formatted, so a % in the pattern is copied as it is.
  // CutCharacter's text has no slot and goes in whole.
  const char* slot = std::strstr(text, "%s");
  size_t used = 0;
  Append(out, size, &used, kBegin);
  Append(out, size, &used, position);
  if (slot == nullptr) {
    Append(out, size, &used, text);
  } else {
    Append(out, size, &used, text, static_cast<size_t>(slot - text));
    Append(out, size, &used, error.fragment);
    Append(out, size, &used, slot + 2);
  }
  Append(out, size, &used, kEnd);
  out[used] = '\0';
}
