#include "filter/jis_pairs.h"

#include <initializer_list>

#include "text/jis_chars.h"
#include "text/shift_jis.h"

namespace {

// The bytes of one character: up to four.
struct JisForm {
  unsigned char bytes[4];
  int length;
};
constexpr int kMaxForms = 16;

// The EUC-JP and ISO-2022-JP bytes of a code page 932 code (length 0 for a
// code that neither holds): a single byte below 0x80 is itself, a
// half-width katakana 0x8E and itself (in ISO-2022-JP itself less 0x80), a
// double-byte code its row and cell (in EUC-JP each byte plus 0x80).
void FormsOfCode(int32_t code, JisForm* eucJp, JisForm* jis) {
  *eucJp = JisForm{{0, 0, 0, 0}, 0};
  *jis = JisForm{{0, 0, 0, 0}, 0};
  const auto high = static_cast<unsigned char>(code >> 8);
  const auto low = static_cast<unsigned char>(code);
  if (code < 0x80) {
    *eucJp = JisForm{{low, 0, 0, 0}, 1};
    *jis = *eucJp;
  } else if (code <= 0xFF) {
    if (low >= 0xA1 && low <= 0xDF) {
      *eucJp = JisForm{{0x8E, low, 0, 0}, 2};
      *jis = JisForm{{static_cast<unsigned char>(low - 0x80), 0, 0, 0}, 1};
    }
  } else if (IsHalfWidthKatakana(high) && IsVoicingMark(low)) {
    *eucJp = JisForm{{0x8E, high, 0x8E, low}, 4};
    *jis = JisForm{
        {static_cast<unsigned char>(high - 0x80), static_cast<unsigned char>(low - 0x80), 0, 0}, 2};
  } else {
    unsigned char j1, j2;
    if (code > 0xFFFF || !JisOfShiftJis(code, &j1, &j2))
      return;
    *eucJp = JisForm{
        {static_cast<unsigned char>(j1 | 0x80), static_cast<unsigned char>(j2 | 0x80), 0, 0}, 2};
    *jis = JisForm{{j1, j2, 0, 0}, 2};
  }
}

void AddForm(int32_t raw, JisForm* eucJp, int* eucJpCount, JisForm* jis, int* jisCount) {
  JisForm euc, iso;
  FormsOfCode(raw, &euc, &iso);
  if (euc.length != 0 && *eucJpCount < kMaxForms)
    eucJp[(*eucJpCount)++] = euc;
  if (iso.length != 0 && *jisCount < kMaxForms)
    jis[(*jisCount)++] = iso;
}

// The forms of every character of a file that folds to code under options.
// Folding changes only the single-byte letters and the codes from 0x8140
// to 0x8396.
void FormsOf(int32_t code, SearchOptions options, JisForm* eucJp, int* eucJpCount, JisForm* jis,
             int* jisCount) {
  *eucJpCount = 0;
  *jisCount = 0;
  for (const int32_t single : {code, code + 0x20})
    if (single < 256 && FoldChar(single, options) == code)
      AddForm(single, eucJp, eucJpCount, jis, jisCount);
  if (code > 0xFF && (code < 0x8140 || code > 0x8396) && FoldChar(code, options) == code)
    AddForm(code, eucJp, eucJpCount, jis, jisCount);
  for (int32_t raw = 0x8140; raw <= 0x8396; ++raw)
    if (FoldChar(raw, options) == code)
      AddForm(raw, eucJp, eucJpCount, jis, jisCount);
}

void AddPairs(PairFilter* filter, const JisForm* firsts, int firstCount, const JisForm* seconds,
              int secondCount, bool anyNext, bool escapes) {
  for (int f = 0; f < firstCount; ++f) {
    const JisForm& form = firsts[f];
    if (form.length > 1) {
      AddPair(filter, form.bytes[0], form.bytes[1]);
      continue;
    }
    if (anyNext) {
      AddAnyPair(filter, form.bytes[0]);
      continue;
    }
    for (int s = 0; s < secondCount; ++s)
      AddPair(filter, form.bytes[0], seconds[s].bytes[0]);
    if (escapes)
      AddPair(filter, form.bytes[0], 0x1B);
  }
}

}  // namespace

void AddJisStartPairs(const JisFilters& filters, int32_t first, int32_t second,
                      SearchOptions options) {
  JisForm firstEuc[kMaxForms], firstJis[kMaxForms], secondEuc[kMaxForms], secondJis[kMaxForms];
  int firstEucCount, firstJisCount, secondEucCount = 0, secondJisCount = 0;
  FormsOf(first, options, firstEuc, &firstEucCount, firstJis, &firstJisCount);
  if (second >= 0)
    FormsOf(second, options, secondEuc, &secondEucCount, secondJis, &secondJisCount);
  if (filters.eucJp != nullptr)
    AddPairs(filters.eucJp, firstEuc, firstEucCount, secondEuc, secondEucCount, second < 0, false);
  if (filters.jis != nullptr)
    AddPairs(filters.jis, firstJis, firstJisCount, secondJis, secondJisCount, second < 0, true);
}
