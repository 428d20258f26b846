#include "text/shift_jis_unicode.h"

#include "text/system_shift_jis.h"
#include "text/shift_jis.h"

namespace {

// The single bytes that are characters: ASCII and the half-width range
// 0xA1-0xDF.
bool IsSingleByteCharacter(int32_t byte) { return byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF); }

int32_t CodeOf(const unsigned char* bytes, int length) {
  return length == 1 ? bytes[0] : bytes[0] * 256 + bytes[1];
}

void DecodeInto(ShiftJisTables* tables, const unsigned char* bytes, int length) {
  uint16_t unit;
  if (DecodeSystemShiftJis(bytes, length, &unit))
    tables->toUnicode[CodeOf(bytes, length)] = unit;
}

void MakeToUnicode(ShiftJisTables* tables) {
  for (int32_t byte = 0; byte < 256; ++byte) {
    const unsigned char single = static_cast<unsigned char>(byte);
    if (IsSingleByteCharacter(byte))
      DecodeInto(tables, &single, 1);
  }
  for (int32_t lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead)))
      continue;
    for (int32_t trail = 0; trail < 256; ++trail) {
      const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                     static_cast<unsigned char>(trail)};
      DecodeInto(tables, pair, 2);
    }
  }
}

// Only the units whose code gives them back: the round trip leaves out the
// best-fit forms that a system's encoder may still give. So only the units
// that some code gives need asking, and of the codes of one unit (the NEC
// and IBM twins) the one that the encoder gives is its form.
void MakeFromUnicode(ShiftJisTables* tables) {
  for (int32_t code = 0; code < 0x10000; ++code) {
    const uint16_t unit = tables->toUnicode[code];
    if (unit == kNoForm || tables->fromUnicode[unit] != kNoForm)
      continue;
    unsigned char bytes[2];
    const int length = EncodeSystemShiftJis(unit, bytes);
    if (length != 0 && tables->toUnicode[CodeOf(bytes, length)] == unit)
      tables->fromUnicode[unit] = static_cast<uint16_t>(CodeOf(bytes, length));
  }
}

// The JIS X 0208 forms of seven characters that the code page gives other
// forms: text made on other systems, by their input methods or converted
// from EUC-JP, carries these, text made on Windows the others. Each is the
// same code as its Windows form, so that either form meets the other. The
// yen sign and the overline have none: 0x5C and 0x7E are the backslash
// and the tilde.
constexpr struct {
  uint16_t unit, code;
} kJisForms[] = {
    {0x301C, 0x8160},  // 〜, the code page's ～ (U+FF5E)
    {0x2016, 0x8161},  // ‖, the code page's ∥ (U+2225)
    {0x2212, 0x817C},  // −, the code page's － (U+FF0D)
    {0x2014, 0x815C},  // —, the code page's ― (U+2015)
    {0x00A2, 0x8191},  // ¢, the code page's ￠ (U+FFE0)
    {0x00A3, 0x8192},  // £, the code page's ￡ (U+FFE1)
    {0x00AC, 0x81CA},  // ¬, the code page's ￢ (U+FFE2)
};

void AddJisForms(ShiftJisTables* tables) {
  for (const auto& form : kJisForms)
    if (tables->fromUnicode[form.unit] == kNoForm)
      tables->fromUnicode[form.unit] = form.code;
}

}  // namespace

int32_t CodeOfJisForm(uint32_t codePoint) {
  for (const auto& form : kJisForms)
    if (form.unit == codePoint)
      return form.code;
  return kNoForm;
}

uint16_t JisFormOf(int32_t code) {
  for (const auto& form : kJisForms)
    if (form.code == code)
      return form.unit;
  return kNoForm;
}

ShiftJisTables::ShiftJisTables() {
  for (uint32_t k = 0; k < 0x10000; ++k)
    fromUnicode[k] = toUnicode[k] = kNoForm;
  MakeToUnicode(this);
  MakeFromUnicode(this);
  AddJisForms(this);
}

const ShiftJisTables& TheShiftJisTables() {
  static const ShiftJisTables tables;
  return tables;
}

int32_t ShiftJisThroughUnicode(int32_t code) {
  const ShiftJisTables& tables = TheShiftJisTables();
  if (code > 0xFF && !IsLeadByte(static_cast<unsigned char>(code >> 8))) {
    // A half-width katakana and its voicing mark: two characters of the
    // code page that the scanners take as one.
    const bool joined =
        tables.toUnicode[code >> 8] != kNoForm && tables.toUnicode[code & 0xFF] != kNoForm;
    return joined ? code : kNoFileForm;
  }
  if (code < 0 || code > 0xFFFF || tables.toUnicode[code] == kNoForm)
    return kNoFileForm;
  const uint16_t back = tables.fromUnicode[tables.toUnicode[code]];
  return back != kNoForm ? back : kNoFileForm;
}
