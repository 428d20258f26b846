#pragma once

// The characters of each encoding as the automaton reads them, and the
// bytes it may pass without reading them.
//
// A Chars object reads a whole text from byte i: Next gives the code (-1
// when the text ends without a character, after a lead byte or an escape
// sequence) and the index after the character; LineFeedAt tells whether
// the next character, from byte i, is a line feed. FillIdle marks the bytes that SkipIdle may pass
// while the automaton is idle (no thread, after an ordinary character), given keeps(cls): whether a
// character of class cls leaves it so, and matches nothing. No line feed or return is passed, and
// no half-width katakana, which a voicing mark may join.

#include <cstddef>
#include <cstdint>

#include "regex/regex_classes.h"
#include "text/jis_chars.h"
#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"
#include "text/unicode_chars.h"

// single[b]: the byte b when it is a character of its own (in UTF-16 the
// unit 0x00bb); lead[b]: any character that b begins.
struct IdleBytes {
  bool single[256];
  bool lead[256];
};

// The class of each code in codes[0..count), all kept.
template <typename Keeps>
bool KeepsAll(const CodeClasses& classes, const int32_t* codes, int count, Keeps keeps) {
  for (int k = 0; k < count; ++k)
    if (!keeps(ClassOfCode(classes, codes[k])))
      return false;
  return true;
}

// The single bytes that are characters everywhere: all but the lead
// bytes, the half-width katakana, the line feed and the return.
inline bool IsPlainSingle(int byte) {
  return byte != '\n' && byte != '\r' && !IsLeadByte(static_cast<unsigned char>(byte)) &&
         !IsHalfWidthKatakana(static_cast<unsigned char>(byte));
}

struct ShiftJisChars {
  static constexpr bool kAsciiBytesAreCharacters = true;

  static size_t Next(const ShiftJisTables&, const unsigned char* data, size_t i, size_t size,
                     int32_t* code) {
    const unsigned char byte = data[i];
    if (byte < 0x80) {
      *code = byte;
      return i + 1;
    }
    if (IsLeadByte(byte)) {
      *code = i + 1 < size ? byte * 256 + data[i + 1] : -1;
      return i + 2 <= size ? i + 2 : size;
    }
    if (IsHalfWidthKatakana(byte) && i + 1 < size && IsVoicingMark(data[i + 1])) {
      *code = byte * 256 + data[i + 1];
      return i + 2;
    }
    *code = byte;
    return i + 1;
  }

  static bool LineFeedAt(const unsigned char* data, size_t i, size_t size) {
    return i < size && data[i] == '\n';
  }

  template <typename Keeps>
  static void FillIdle(const ShiftJisTables&, const CodeClasses& classes, Keeps keeps,
                       IdleBytes* idle) {
    for (int32_t byte = 0; byte < 256; ++byte) {
      idle->single[byte] = IsPlainSingle(byte) && keeps(ClassOfCode(classes, byte));
      idle->lead[byte] = false;
      if (!IsLeadByte(static_cast<unsigned char>(byte)))
        continue;
      int32_t codes[256];
      for (int trail = 0; trail < 256; ++trail)
        codes[trail] = byte * 256 + trail;
      idle->lead[byte] = KeepsAll(classes, codes, 256, keeps);
    }
  }

  static size_t SkipIdle(const IdleBytes& idle, const unsigned char* data, size_t i, size_t size) {
    while (i < size) {
      const unsigned char byte = data[i];
      if (idle.single[byte])
        ++i;
      else if (idle.lead[byte] && i + 1 < size)
        i += 2;
      else
        break;
    }
    return i;
  }
};

template <FileEncoding kEncoding>
struct UnicodeChars {
  static constexpr bool kUtf8 = kEncoding == FileEncoding::Utf8;
  static constexpr bool kAsciiBytesAreCharacters = kUtf8;

  static size_t Next(const ShiftJisTables& tables, const unsigned char* data, size_t i, size_t size,
                     int32_t* code) {
    if (kUtf8 && data[i] < 0x80) {
      *code = data[i];
      return i + 1;
    }
    uint32_t codePoint;  // the regular expressions match codes alone
    return i + DecodeScannerChar<kEncoding>(tables, data + i, size - i, true, code, &codePoint);
  }

  static bool LineFeedAt(const unsigned char* data, size_t i, size_t size) {
    if (kUtf8)
      return i < size && data[i] == '\n';
    return i + 1 < size && Utf16Unit<kEncoding>(data + i) == '\n';
  }

  // Whether every code point of first..first+count-1 is kept.
  template <typename Keeps>
  static bool KeepsPoints(const ShiftJisTables& tables, const CodeClasses& classes, uint32_t first,
                          int count, Keeps keeps) {
    for (int k = 0; k < count; ++k)
      if (!keeps(ClassOfCode(classes, CodeOfCodePoint(tables, first + static_cast<uint32_t>(k)))))
        return false;
    return true;
  }

  // UTF-8: single holds the ASCII bytes, lead the leads of two bytes and of
  // three below U+F000 (no half-width katakana) whose every character is
  // kept. UTF-16: single the units 0x0000-0x00FF, lead the first bytes of
  // the units of a page of 256, none of the surrogates or the half-width
  // forms.
  template <typename Keeps>
  static void FillIdle(const ShiftJisTables& tables, const CodeClasses& classes, Keeps keeps,
                       IdleBytes* idle) {
    for (int32_t byte = 0; byte < 256; ++byte) {
      const bool single = kUtf8 ? byte < 0x80 : true;
      idle->single[byte] = single && byte != '\n' && byte != '\r' &&
                           keeps(ClassOfCode(classes, CodeOfCodePoint(tables, byte)));
      idle->lead[byte] = false;
      const auto point = static_cast<uint32_t>(byte);
      if (kUtf8 && byte >= 0xC2 && byte <= 0xDF)
        idle->lead[byte] = KeepsPoints(tables, classes, (point & 0x1F) << 6, 64, keeps);
      else if (kUtf8 && ((byte >= 0xE1 && byte <= 0xEC) || byte == 0xEE))
        idle->lead[byte] = KeepsPoints(tables, classes, (point & 0x0F) << 12, 4096, keeps);
      else if (!kUtf8 && byte != 0 && (byte < 0xD8 || byte > 0xDF) && byte != 0xFF)
        idle->lead[byte] = KeepsPoints(tables, classes, point << 8, 256, keeps);
    }
  }

  static bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

  static size_t SkipIdle(const IdleBytes& idle, const unsigned char* data, size_t i, size_t size) {
    if (!kUtf8) {
      for (; i + 1 < size; i += 2) {
        const uint32_t unit = Utf16Unit<kEncoding>(data + i);
        if (!(unit < 0x100 ? idle.single[unit] : idle.lead[unit >> 8]))
          break;
      }
      return i;
    }
    while (i < size) {
      const unsigned char byte = data[i];
      if (byte < 0x80) {
        if (!idle.single[byte])
          break;
        ++i;
      } else if (idle.lead[byte] && byte < 0xE0 && i + 1 < size && IsContinuation(data[i + 1])) {
        i += 2;
      } else if (idle.lead[byte] && byte >= 0xE0 && i + 2 < size && IsContinuation(data[i + 1]) &&
                 IsContinuation(data[i + 2])) {
        i += 3;
      } else {
        break;
      }
    }
    return i;
  }
};

struct ByteChars {
  static constexpr bool kAsciiBytesAreCharacters = true;

  static size_t Next(const ShiftJisTables&, const unsigned char* data, size_t i, size_t,
                     int32_t* code) {
    *code = data[i];
    return i + 1;
  }

  static bool LineFeedAt(const unsigned char* data, size_t i, size_t size) {
    return i < size && data[i] == '\n';
  }

  template <typename Keeps>
  static void FillIdle(const ShiftJisTables&, const CodeClasses& classes, Keeps keeps,
                       IdleBytes* idle) {
    for (int32_t byte = 0; byte < 256; ++byte) {
      idle->single[byte] = byte != '\n' && byte != '\r' && keeps(ClassOfCode(classes, byte));
      idle->lead[byte] = false;
    }
  }

  static size_t SkipIdle(const IdleBytes& idle, const unsigned char* data, size_t i, size_t size) {
    while (i < size && idle.single[data[i]])
      ++i;
    return i;
  }
};

// EUC-JP: a character of two bytes 0xA1-0xFE is the code of its row and
// cell; 0x8E a half-width katakana, 0x8F one of JIS X 0212 (no form).
struct EucJpChars {
  static constexpr bool kAsciiBytesAreCharacters = true;

  static size_t Next(const ShiftJisTables&, const unsigned char* data, size_t i, size_t size,
                     int32_t* code) {
    return i + DecodeEucJpChar(data + i, size - i, true, code);
  }

  static bool LineFeedAt(const unsigned char* data, size_t i, size_t size) {
    return i < size && data[i] == '\n';
  }

  // single holds the ASCII bytes; lead the first bytes of the well-formed
  // pairs whose every character is kept. The katakana of 0x8E, JIS X 0212
  // and the bytes of no character go to the automaton.
  template <typename Keeps>
  static void FillIdle(const ShiftJisTables&, const CodeClasses& classes, Keeps keeps,
                       IdleBytes* idle) {
    for (int32_t byte = 0; byte < 256; ++byte) {
      idle->single[byte] =
          byte < 0x80 && byte != '\n' && byte != '\r' && keeps(ClassOfCode(classes, byte));
      idle->lead[byte] = false;
      if (!IsEucByte(static_cast<unsigned char>(byte)))
        continue;
      int32_t codes[0xFE - 0xA1 + 1];
      for (unsigned cell = 0xA1; cell <= 0xFE; ++cell)
        codes[cell - 0xA1] = ShiftJisOfJis(static_cast<unsigned>(byte) - 0x80, cell - 0x80);
      idle->lead[byte] = KeepsAll(classes, codes, 0xFE - 0xA1 + 1, keeps);
    }
  }

  static size_t SkipIdle(const IdleBytes& idle, const unsigned char* data, size_t i, size_t size) {
    while (i < size) {
      const unsigned char byte = data[i];
      if (byte < 0x80 && idle.single[byte])
        ++i;
      else if (idle.lead[byte] && i + 1 < size && IsEucByte(data[i + 1]))
        i += 2;
      else
        break;
    }
    return i;
  }
};

// ISO-2022-JP: the escape sequences choose the set of the bytes after
// them and are no characters; every line begins in ASCII. The set is the
// reader's state, so nothing is passed without reading it.
struct JisChars {
  static constexpr bool kAsciiBytesAreCharacters = false;

  JisMode mode = JisMode::Ascii;

  size_t Next(const ShiftJisTables&, const unsigned char* data, size_t i, size_t size,
              int32_t* code) {
    while (i < size) {
      JisUnit unit;
      i += DecodeJisUnit(data + i, size - i, true, &mode, &unit, code);
      if (unit == JisUnit::Character)
        return i;
    }
    *code = -1;
    return size;
  }

  // Escape sequences before a line feed stand between no characters.
  static bool LineFeedAt(const unsigned char* data, size_t i, size_t size) {
    while (i < size && data[i] == 0x1B) {
      JisMode chosen;
      bool cut;
      const size_t length = JisEscapeLength(data + i, size - i, &chosen, &cut);
      if (length == 0)
        return false;
      i += length;
    }
    return i < size && data[i] == '\n';
  }

  template <typename Keeps>
  static void FillIdle(const ShiftJisTables&, const CodeClasses&, Keeps, IdleBytes* idle) {
    for (int byte = 0; byte < 256; ++byte)
      idle->single[byte] = idle->lead[byte] = false;
  }

  static size_t SkipIdle(const IdleBytes&, const unsigned char*, size_t i, size_t) { return i; }
};
