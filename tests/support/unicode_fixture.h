#pragma once

// Test files in UTF-8 and UTF-16, written from Shift-JIS texts.

#include <cstdint>
#include <string>
#include <vector>

#include "cp932_unicode.h"
#include "sjis.h"

// The UTF-16 units of a Shift-JIS text.
inline std::vector<uint16_t> UnitsOf(const std::string& shiftJis) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < shiftJis.size(); ++i) {
    int32_t code = static_cast<unsigned char>(shiftJis[i]);
    if (IsLeadByte(static_cast<unsigned char>(code)))
      code = code * 256 + static_cast<unsigned char>(shiftJis[++i]);
    units.push_back(TheCp932Tables().toUnicode[code]);
  }
  return units;
}

inline std::string Utf8Of(const std::string& shiftJis) {
  std::string out;
  for (const uint16_t u : UnitsOf(shiftJis)) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | u >> 6);
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | u >> 12);
      out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// With its byte-order mark.
inline std::string Utf16Of(const std::string& shiftJis, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const uint16_t u : UnitsOf(shiftJis)) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// Four lines that each hold abc, and アイウ on a fifth.
inline const std::string kFourLinesAndAiu = "あabc\nテストabc\n日本語のabcです\nabc\nアイウ";
