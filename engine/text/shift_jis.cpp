/*
 * Walks Shift-JIS text by character and folds character codes so that equal forms compare equal.
 * The text functions step over a lead byte together with its trail byte, because a trail byte can
 * have the value of an ASCII letter or a backslash. Folding goes through one table, built at
 * compile time and indexed by code, which FoldChar consults through FoldWidth before it folds
 * case.
 */
#include "text/shift_jis.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Full-width codes 0x8140-0x8396 and their half-width forms.
constexpr int32_t kWidthFirst = 0x8140;
constexpr int32_t kWidthLast = 0x8396;

struct WidthPair {
  int32_t fullWidth;
  int32_t halfWidth;
};

// Several full-width codes share one half-width form, so folding can't be undone: 0x815C, 0x815D
// and 0x817C all become 0x2D.
constexpr WidthPair kPunctuation[] = {
    {0x8140, 0x20}, {0x8141, 0xA4}, {0x8142, 0xA1}, {0x8143, 0x2C}, {0x8144, 0x2E}, {0x8145, 0xA5},
    {0x8146, 0x3A}, {0x8147, 0x3B}, {0x8148, 0x3F}, {0x8149, 0x21}, {0x814A, 0x22}, {0x814C, 0x60},
    {0x814D, 0x60}, {0x814F, 0x5E}, {0x8150, 0x7E}, {0x8151, 0x5F}, {0x815B, 0xB0}, {0x815C, 0x2D},
    {0x815D, 0x2D}, {0x815E, 0x2F}, {0x815F, 0x5C}, {0x8160, 0x7E}, {0x8162, 0x7C}, {0x8165, 0x27},
    {0x8166, 0x27}, {0x8167, 0x22}, {0x8168, 0x22}, {0x8169, 0x28}, {0x816A, 0x29}, {0x816D, 0x5B},
    {0x816E, 0x5D}, {0x816F, 0x7B}, {0x8170, 0x7D}, {0x8175, 0xA2}, {0x8176, 0xA3}, {0x817B, 0x2B},
    {0x817C, 0x2D}, {0x8181, 0x3D}, {0x8183, 0x3C}, {0x8184, 0x3E}, {0x818C, 0x27}, {0x818D, 0x22},
    {0x818F, 0x5C}, {0x8190, 0x24}, {0x8193, 0x25}, {0x8194, 0x23}, {0x8195, 0x26}, {0x8196, 0x2A},
    {0x8197, 0x40},
};

// The katakana 0x8340-0x8396 in code order; 0 marks 0x837F, which is no
// character. A four-digit form is a half-width katakana and its voicing mark.
constexpr int32_t kKatakanaFirst = 0x8340;
constexpr int32_t kKatakana[] = {
    0xA7,   0xB1,   0xA8,   0xB2,   0xA9,   0xB3,   0xAA,   0xB4,   0xAB,   0xB5,    // ァ-オ
    0xB6,   0xB6DE, 0xB7,   0xB7DE, 0xB8,   0xB8DE, 0xB9,   0xB9DE, 0xBA,   0xBADE,  // カ-ゴ
    0xBB,   0xBBDE, 0xBC,   0xBCDE, 0xBD,   0xBDDE, 0xBE,   0xBEDE, 0xBF,   0xBFDE,  // サ-ゾ
    0xC0,   0xC0DE, 0xC1,   0xC1DE, 0xAF,   0xC2,   0xC2DE, 0xC3,   0xC3DE, 0xC4,    // タ-ト
    0xC4DE, 0xC5,   0xC6,   0xC7,   0xC8,   0xC9,                                    // ド-ノ
    0xCA,   0xCADE, 0xCADF, 0xCB,   0xCBDE, 0xCBDF, 0xCC,   0xCCDE, 0xCCDF,          // ハ-プ
    0xCD,   0xCDDE, 0xCDDF, 0xCE,   0xCEDE, 0xCEDF,                                  // ヘ-ポ
    0xCF,   0xD0,   0,      0xD1,   0xD2,   0xD3,  // マ ミ (7F) ム メ モ
    0xAC,   0xD4,   0xAD,   0xD5,   0xAE,   0xD6,  // ャ-ヨ
    0xD7,   0xD8,   0xD9,   0xDA,   0xDB,          // ラ-ロ
    0xDC,   0xDC,   0xB2,   0xB4,   0xA6,   0xDD,   0xB3DE, 0xB6,   0xB9,  // ヮ-ヶ
};
static_assert(sizeof kKatakana / sizeof kKatakana[0] == 0x8396 - 0x8340 + 1,
              "one entry per code of the katakana range");

using WidthTable = std::array<int32_t, kWidthLast - kWidthFirst + 1>;

// Maps a run whose two forms have the same order: with first 0x8260 and halfFirst 0x41, code
// 0x8262 gets 0x43.
constexpr void FoldRange(WidthTable& table, int32_t first, int32_t last, int32_t halfFirst) {
  for (int32_t code = first; code <= last; ++code)
    table[code - kWidthFirst] = halfFirst + (code - first);
}

constexpr WidthTable MakeWidthTable() {
  WidthTable table{};
  // Each code starts as its own form, so those that no later step overwrites, such as hiragana and
  // 0x837F, fold to themselves.
  for (int32_t code = kWidthFirst; code <= kWidthLast; ++code)
    table[code - kWidthFirst] = code;
  FoldRange(table, 0x824F, 0x8258, 0x30);  // ０-９
  FoldRange(table, 0x8260, 0x8279, 0x41);  // Ａ-Ｚ
  FoldRange(table, 0x8281, 0x829A, 0x61);  // ａ-ｚ
  for (const WidthPair& pair : kPunctuation)
    table[pair.fullWidth - kWidthFirst] = pair.halfWidth;
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof kKatakana / sizeof kKatakana[0]); ++i)
    if (kKatakana[i] != 0)
      table[kKatakanaFirst + i - kWidthFirst] = kKatakana[i];
  return table;
}

constexpr WidthTable kWidthTable = MakeWidthTable();

}  // namespace

// The map needs room for strlen(text) + 1 bytes. A byte after a lead is a trail whatever its
// value, so 0x83 0x5C 0x41 gives lead, trail, single.
void BuildKindMap(const char* text, char* map) {
  char previous = 0;
  size_t i = 0;
  for (; text[i] != '\0'; ++i) {
    if (previous == KIND_LEAD)
      previous = KIND_TRAIL;
    else
      previous = IsLeadByte(static_cast<unsigned char>(text[i])) ? KIND_LEAD : KIND_SINGLE;
    map[i] = previous;
  }
  map[i] = '\0';
}

// The caller owns the map and releases it with free; nullptr means that memory ran out.
char* NewKindMap(const char* text) {
  char* map = static_cast<char*>(std::calloc(std::strlen(text) + 1, 1));
  if (map != nullptr)
    BuildKindMap(text, map);
  return map;
}

// A match inside a double-byte character does not count: searching 0x83 0x5C for a backslash gives
// nullptr. A lead byte cut off by the end of the text ends the search.
const char* FindCharShiftJis(const char* text, char ch) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsLeadByte(static_cast<unsigned char>(*p))) {
      if (*++p == '\0')
        break;
    } else if (*p == ch) {
      return p;
    }
  }
  return nullptr;
}

// Changes the text in place and only its single-byte a-z; full-width letters stay as they are.
char* UpperShiftJis(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    if (IsLeadByte(static_cast<unsigned char>(*p))) {
      if (*++p == '\0')
        break;
    } else if (*p >= 'a' && *p <= 'z') {
      *p = static_cast<char>(*p - 0x20);
    }
  }
  return text;
}

int32_t FoldWidth(int32_t code) {
  // Codes outside the table pass unchanged, among them ASCII and the katakana pairs from 0xB3DE
  // up, so folding a folded code changes nothing.
  if (code < kWidthFirst || code > kWidthLast)
    return code;
  return kWidthTable[code - kWidthFirst];
}

// Width goes first so that 0x8281 becomes 0x61 and then 0x41. When width must match, it stays
// full-width and becomes 0x8260.
int32_t FoldChar(int32_t code, SearchOptions options) {
  if (!(options & MODE_MATCH_WIDTH))
    code = FoldWidth(code);
  if (!(options & MODE_MATCH_CASE)) {
    if (code >= 0x61 && code <= 0x7A)
      code -= 0x20;
    else if (code >= 0x8281 && code <= 0x829A)
      code -= 0x21;
  }
  return code;
}
