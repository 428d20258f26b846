#pragma once

// Test files in UTF-8 and UTF-16, written from Shift-JIS texts.

#include <cstdint>
#include <string>
#include <vector>

#include "text/shift_jis_unicode.h"
#include "text/shift_jis.h"

// The UTF-16 units of a Shift-JIS text.
inline std::vector<uint16_t> UnitsOf(const std::string& shiftJis) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < shiftJis.size(); ++i) {
    int32_t code = static_cast<unsigned char>(shiftJis[i]);
    if (IsLeadByte(static_cast<unsigned char>(code)))
      code = code * 256 + static_cast<unsigned char>(shiftJis[++i]);
    units.push_back(TheShiftJisTables().toUnicode[code]);
  }
  return units;
}

// The UTF-8 bytes of code point c.
inline void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | c >> 6));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | c >> 12));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | c >> 18));
    out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// One UTF-16 unit in the byte order.
inline void AppendUnit(uint32_t unit, bool bigEndian, std::string* out) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  out->push_back(bigEndian ? high : low);
  out->push_back(bigEndian ? low : high);
}

inline std::string Utf8Of(const std::string& shiftJis) {
  std::string out;
  for (const uint16_t u : UnitsOf(shiftJis))
    AppendUtf8(u, &out);
  return out;
}

// With its byte-order mark.
inline std::string Utf16Of(const std::string& shiftJis, bool bigEndian) {
  std::string out;
  AppendUnit(0xFEFF, bigEndian, &out);
  for (const uint16_t u : UnitsOf(shiftJis))
    AppendUnit(u, bigEndian, &out);
  return out;
}

// Four lines that each hold abc, and アイウ on a fifth.
inline const std::string kFourLinesAndAiu = "あabc\nテストabc\n日本語のabcです\nabc\nアイウ";
