/*
 * Turns paths and hit lines into bytes of the wanted character set and appends them to the
 * caller's string. AppendGrepRow sends the path, the number and the line end through
 * AppendShiftJisText and the line through AppendLineText, which picks a route by the file's
 * encoding. Both routes to Unicode, by table and by decoding, end in AppendCodePoint. The string
 * is not cleared on the way, so many rows can gather in one.
 */
#include "result_text.h"

#include <cstdio>

#include "hit_line_reader.h"
#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"
#include "text/unicode_chars.h"

namespace {

constexpr uint32_t kReplacementChar = 0xFFFD;

// Writes UTF-16LE, or UTF-8 for the other forms, so callers must deal with TextForm::ShiftJis
// before they come here.
void AppendCodePoint(uint32_t codePoint, TextForm form, std::string* out) {
  if (form == TextForm::Utf16Le) {
    auto unit = [out](uint32_t value) {
      out->push_back(static_cast<char>(value & 0xFF));
      out->push_back(static_cast<char>(value >> 8));
    };
    if (codePoint < 0x10000) {
      unit(codePoint);
    } else {
      // Above U+FFFF the value less 0x10000 is split into two halves of ten bits: U+1F600 leaves
      // 0xF600, which gives 0xD83D and 0xDE00.
      unit(0xD800 + ((codePoint - 0x10000) >> 10));
      unit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    }
    return;
  }
  auto byte = [out](uint32_t value) { out->push_back(static_cast<char>(value)); };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | codePoint >> 6);
    byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+3042 becomes E3 81 82.
    byte(0xE0 | codePoint >> 12);
    byte(0x80 | (codePoint >> 6 & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  } else {
    byte(0xF0 | codePoint >> 18);
    byte(0x80 | (codePoint >> 12 & 0x3F));
    byte(0x80 | (codePoint >> 6 & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  }
}

uint32_t Blanked(uint32_t codePoint, bool nulAsBlank) {
  return codePoint == 0 && nulAsBlank ? ' ' : codePoint;
}

// Shift-JIS to Unicode by the tables, a character at a time; with
// complete false a lead byte at the end is left out.
void AppendShiftJisAsUnicode(const char* text, size_t size, bool complete, TextForm form,
                             bool nulAsBlank, std::string* out) {
  const ShiftJisTables& tables = TheShiftJisTables();
  for (size_t i = 0; i < size;) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int32_t code = byte;
    size_t width = 1;
    if (IsLeadByte(byte)) {
      if (i + 1 == size && !complete)
        return;
      // The pair is looked up as one number, 0x82 0xA0 as 0x82A0. A lead byte that ends a complete
      // text has no partner and is looked up alone, with a width of one.
      if (i + 1 < size) {
        code = byte * 256 + static_cast<unsigned char>(text[i + 1]);
        width = 2;
      }
    }
    const uint16_t unit = tables.toUnicode[code];
    AppendCodePoint(unit == kNoForm ? kNoFormChar : Blanked(unit, nulAsBlank), form, out);
    i += width;
  }
}

template <FileEncoding kEncoding>
void AppendUnicodeAsUnicode(const std::string& line, bool complete, TextForm form, bool nulAsBlank,
                            std::string* out) {
  const auto* data = reinterpret_cast<const unsigned char*>(line.data());
  for (size_t i = 0; i < line.size();) {
    int length = 0;
    uint32_t codePoint = DecodeUnicode<kEncoding>(data + i, line.size() - i, &length);
    // A length of 0 means the line ends within a character. A cut line drops it; a complete one
    // shows U+FFFD for it and steps on by CutCharLength, since adding 0 would keep the loop in
    // place.
    if (length == 0) {
      if (!complete)
        return;
      codePoint = kMalformed;
      length = CutCharLength<kEncoding>(line.size() - i);
    }
    AppendCodePoint(codePoint == kMalformed ? kReplacementChar : Blanked(codePoint, nulAsBlank),
                    form, out);
    i += static_cast<size_t>(length);
  }
}

}  // namespace

void AppendShiftJisText(const char* text, size_t size, TextForm form, std::string* out) {
  if (form == TextForm::ShiftJis)
    out->append(text, size);
  else
    AppendShiftJisAsUnicode(text, size, true, form, false, out);
}

void AppendLineText(FileEncoding encoding, const std::string& line, bool complete, TextForm form,
                    bool nulAsBlank, std::string* out) {
  if (form == TextForm::ShiftJis) {
    // Blanking starts where this call began to append, so a NUL that was in out before stays.
    const size_t start = out->size();
    *out += LineAsShiftJis(encoding, line, complete);
    for (size_t i = start; nulAsBlank && i < out->size(); ++i)
      if ((*out)[i] == '\0')
        (*out)[i] = ' ';
    return;
  }
  switch (encoding) {
    case FileEncoding::ShiftJis:
      AppendShiftJisAsUnicode(line.data(), line.size(), complete, form, nulAsBlank, out);
      break;
    case FileEncoding::EucJp:
    case FileEncoding::Iso2022Jp: {
      // Their characters are those of JIS X 0208, each with its Shift-JIS
      // form; one of JIS X 0212 has none and was '?' already.
      const std::string shiftJis = LineAsShiftJis(encoding, line, complete);
      // The conversion was already told whether the line was cut, so its result is passed on as
      // complete.
      AppendShiftJisAsUnicode(shiftJis.data(), shiftJis.size(), true, form, nulAsBlank, out);
      break;
    }
    case FileEncoding::Utf8:
      AppendUnicodeAsUnicode<FileEncoding::Utf8>(line, complete, form, nulAsBlank, out);
      break;
    case FileEncoding::Utf16Le:
      AppendUnicodeAsUnicode<FileEncoding::Utf16Le>(line, complete, form, nulAsBlank, out);
      break;
    case FileEncoding::Utf16Be:
      AppendUnicodeAsUnicode<FileEncoding::Utf16Be>(line, complete, form, nulAsBlank, out);
      break;
  }
}

void AppendGrepRow(const StoredHit& hit, const std::string& line, bool complete, TextForm form,
                   bool nulAsBlank, std::string* out) {
  const std::string path = hit.fullPath;
  AppendShiftJisText(path.data(), path.size(), form, out);
  char number[32];
  // A 64-bit number takes at most 20 characters with its sign, so the two colons and the NUL fit
  // and length is the number of bytes in the buffer.
  const int length =
      std::snprintf(number, sizeof number, ":%lld:", static_cast<long long>(hit.lineNumber));
  AppendShiftJisText(number, static_cast<size_t>(length), form, out);
  AppendLineText(hit.encoding, line, complete, form, nulAsBlank, out);
  AppendShiftJisText("\r\n", 2, form, out);
}
