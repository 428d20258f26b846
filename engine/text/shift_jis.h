#pragma once

#include <cstdint>

#include "text/search_options.h"

// Shift-JIS (code page 932) byte classes and the character code by which the
// scanners compare characters.

// Entries of a KindMap: what byte i of a text is.
constexpr char KIND_SINGLE = '0';
constexpr char KIND_LEAD = '1';
constexpr char KIND_TRAIL = '2';

// The ranges of the lead bytes of double-byte characters.
struct ByteRange {
  unsigned char first, last;
};
constexpr ByteRange kLeadByteRanges[2] = {{0x81, 0x9F}, {0xE0, 0xFC}};

inline bool IsLeadByte(unsigned char b) {
  return (b >= kLeadByteRanges[0].first && b <= kLeadByteRanges[0].last) ||
         (b >= kLeadByteRanges[1].first && b <= kLeadByteRanges[1].last);
}

inline bool IsHalfWidthKatakana(unsigned char b) { return b >= 0xA6 && b <= 0xDD; }

// The voiced mark 0xDE and the semi-voiced mark 0xDF.
inline bool IsVoicingMark(unsigned char b) { return b == 0xDE || b == 0xDF; }

// A zero-filled block of strlen(text) + 1 bytes holding the KindMap of text.
// The caller releases it with std::free.
char* NewKindMap(const char* text);

// Writes the KindMap of text into map (at least strlen(text) + 1 bytes).
void BuildKindMap(const char* text, char* map);

// The first byte of text that equals ch and is a single-byte character, or
// null: a trail byte of the same value is never found.
const char* FindCharShiftJis(const char* text, char ch);
inline char* FindCharShiftJis(char* text, char ch) {
  return const_cast<char*>(FindCharShiftJis(static_cast<const char*>(text), ch));
}

// Upper-cases the single-byte letters a-z of text in place; returns text.
char* UpperShiftJis(char* text);

// The half-width form of a full-width character code, or the code itself.
int32_t FoldWidth(int32_t code);

// Width and case folding of a character code under the search options.
int32_t FoldChar(int32_t code, SearchOptions options);
