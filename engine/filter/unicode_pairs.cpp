#include "filter/unicode_pairs.h"

#include <initializer_list>

#include "text/shift_jis_unicode.h"
#include "text/shift_jis.h"

namespace {

// Whether code is the one code page form of its Unicode character: not the
// NEC or IBM twin that converts to another code.
bool IsCanonicalCode(const ShiftJisTables& tables, int32_t code) {
  const uint16_t unit = tables.toUnicode[code];
  return unit != kNoForm && tables.fromUnicode[unit] == code;
}

void AddForm(const ShiftJisTables& tables, int32_t raw, UnicodeForm* forms, int* count) {
  if (*count == kMaxUnicodeForms || raw > 0xFFFF)
    return;  // no code has that many forms; a code above 0xFFFF has none
  const auto high = static_cast<unsigned char>(raw >> 8);
  if (raw > 0xFF && !IsLeadByte(high)) {
    // A half-width katakana and its voicing mark.
    if (IsCanonicalCode(tables, high) && IsCanonicalCode(tables, raw & 0xFF))
      forms[(*count)++] = {{tables.toUnicode[high], tables.toUnicode[raw & 0xFF]}, 2};
    return;
  }
  if (!IsCanonicalCode(tables, raw))
    return;
  forms[(*count)++] = {{tables.toUnicode[raw], 0}, 1};
  const uint16_t jis = JisFormOf(raw);
  if (jis != kNoForm && *count < kMaxUnicodeForms)
    forms[(*count)++] = {{jis, 0}, 1};
}

// The UTF-8 bytes of a unit; their count.
int Utf8Bytes(uint16_t unit, unsigned char* bytes) {
  if (unit < 0x80) {
    bytes[0] = static_cast<unsigned char>(unit);
    return 1;
  }
  if (unit < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | unit >> 6);
    bytes[1] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    return 2;
  }
  bytes[0] = static_cast<unsigned char>(0xE0 | unit >> 12);
  bytes[1] = static_cast<unsigned char>(0x80 | (unit >> 6 & 0x3F));
  bytes[2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
  return 3;
}

void AddUtf8Pairs(PairFilter* filter, const UnicodeForm* firsts, int firstCount,
                  const UnicodeForm* seconds, int secondCount, bool anyNext) {
  for (int f = 0; f < firstCount; ++f) {
    unsigned char bytes[3];
    const int length = Utf8Bytes(firsts[f].units[0], bytes);
    if (length > 1) {
      AddPair(filter, bytes[length - 2], bytes[length - 1]);
    } else if (anyNext) {
      AddAnyPair(filter, bytes[0]);
    } else {
      for (int s = 0; s < secondCount; ++s) {
        unsigned char next[3];
        Utf8Bytes(seconds[s].units[0], next);
        AddPair(filter, bytes[0], next[0]);
      }
    }
  }
}

// A UTF-16 pair is the low bytes of a unit and of the unit after it.
void AddUtf16Pairs(PairFilter* filter, const UnicodeForm* firsts, int firstCount,
                   const UnicodeForm* seconds, int secondCount, bool anyNext) {
  for (int f = 0; f < firstCount; ++f) {
    const auto low = static_cast<unsigned char>(firsts[f].units[0]);
    if (firsts[f].count == 2) {
      AddPair(filter, low, static_cast<unsigned char>(firsts[f].units[1]));
    } else if (anyNext) {
      AddAnyPair(filter, low);
    } else {
      for (int s = 0; s < secondCount; ++s)
        AddPair(filter, low, static_cast<unsigned char>(seconds[s].units[0]));
    }
  }
}

}  // namespace

int UnicodeFormsOf(int32_t code, SearchOptions options, UnicodeForm* forms) {
  const ShiftJisTables& tables = TheShiftJisTables();
  int count = 0;
  // Folding changes only the single-byte letters and the codes from 0x8140
  // to 0x8396: every other form is the code itself.
  for (const int32_t single : {code, code + 0x20})
    if (single < 256 && FoldChar(single, options) == code)
      AddForm(tables, single, forms, &count);
  if (code > 0xFF && (code < 0x8140 || code > 0x8396) && FoldChar(code, options) == code)
    AddForm(tables, code, forms, &count);
  for (int32_t raw = 0x8140; raw <= 0x8396; ++raw)
    if (FoldChar(raw, options) == code)
      AddForm(tables, raw, forms, &count);
  return count;
}

void AddUnicodeStartPairs(const UnicodeFilters& filters, int32_t first, int32_t second,
                          SearchOptions options) {
  UnicodeForm firsts[kMaxUnicodeForms];
  UnicodeForm seconds[kMaxUnicodeForms];
  const int firstCount = UnicodeFormsOf(first, options, firsts);
  const int secondCount = second < 0 ? 0 : UnicodeFormsOf(second, options, seconds);
  if (filters.utf8 != nullptr)
    AddUtf8Pairs(filters.utf8, firsts, firstCount, seconds, secondCount, second < 0);
  if (filters.utf16 != nullptr)
    AddUtf16Pairs(filters.utf16, firsts, firstCount, seconds, secondCount, second < 0);
}
