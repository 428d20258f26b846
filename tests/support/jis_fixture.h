#pragma once

// Test files in EUC-JP and ISO-2022-JP, written from Shift-JIS texts.

#include <string>

#include "text/shift_jis.h"

// The row and cell (from 1) of a double-byte Shift-JIS character.
inline void RowCellOf(unsigned lead, unsigned trail, unsigned* row, unsigned* cell) {
  *row = (lead - (lead < 0xA0 ? 0x80 : 0xC0)) * 2 - (trail < 0x9F ? 1 : 0);
  *cell = trail < 0x9F ? trail - (trail < 0x80 ? 0x3F : 0x40) : trail - 0x9E;
}

// Each double-byte character as its row and cell plus 0xA0, each
// half-width katakana after 0x8E; the texts hold nothing else.
inline std::string EucJpOf(const std::string& shiftJis) {
  std::string out;
  for (size_t i = 0; i < shiftJis.size(); ++i) {
    const auto b = static_cast<unsigned char>(shiftJis[i]);
    if (IsLeadByte(b) && i + 1 < shiftJis.size()) {
      unsigned row, cell;
      RowCellOf(b, static_cast<unsigned char>(shiftJis[++i]), &row, &cell);
      out += static_cast<char>(row + 0xA0);
      out += static_cast<char>(cell + 0xA0);
    } else if (b >= 0xA1 && b <= 0xDF) {
      out += '\x8E';
      out += static_cast<char>(b);
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

// The same in ISO-2022-JP: ESC $ B before double-byte characters, ESC ( I
// before half-width katakana and ESC ( B before ASCII, as the set changes;
// each line ends in ASCII.
inline std::string JisOf(const std::string& shiftJis) {
  enum { kAscii, kKatakana, kKanji } set = kAscii;
  static const char* const kEscapes[] = {"\x1B(B", "\x1B(I", "\x1B$B"};
  std::string out;
  auto choose = [&](decltype(set) wanted) {
    if (set != wanted)
      out += kEscapes[wanted];
    set = wanted;
  };
  for (size_t i = 0; i < shiftJis.size(); ++i) {
    const auto b = static_cast<unsigned char>(shiftJis[i]);
    if (IsLeadByte(b) && i + 1 < shiftJis.size()) {
      unsigned row, cell;
      RowCellOf(b, static_cast<unsigned char>(shiftJis[++i]), &row, &cell);
      choose(kKanji);
      out += static_cast<char>(row + 0x20);
      out += static_cast<char>(cell + 0x20);
    } else if (b >= 0xA1 && b <= 0xDF) {
      choose(kKatakana);
      out += static_cast<char>(b - 0x80);
    } else {
      if (b == '\n' || b >= 0x21)
        choose(kAscii);
      out += static_cast<char>(b);
    }
  }
  choose(kAscii);
  return out;
}
