#pragma once

// The characters of UTF-8 and UTF-16 texts: their code points, and the code
// page 932 codes that the scanners and the conversions take them as.

#include <cstddef>
#include <cstdint>

#include "text/file_encoding.h"
#include "text/shift_jis.h"
#include "text/shift_jis_unicode.h"
// A character of a UTF-8 or UTF-16 text that is none: a byte of a malformed
// sequence or a lone surrogate.
constexpr uint32_t kMalformed = 0xFFFFFFFF;

// The length of the UTF-8 sequence that begins with lead: 1 to 4, or 0 for
// a byte that begins none (a continuation byte, C0, C1, F5-FF).
inline int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if (lead < 0xC2)
    return 0;
  if (lead < 0xE0)
    return 2;
  if (lead < 0xF0)
    return 3;
  return lead < 0xF5 ? 4 : 0;
}

// Whether data[0..size) ends inside a UTF-8 sequence: a lead byte among
// its last three bytes begins one that goes past the end.
inline bool EndsInsideUtf8Sequence(const unsigned char* data, size_t size) {
  for (size_t back = 1; back <= 3 && back <= size; ++back) {
    const unsigned char byte = data[size - back];
    if ((byte & 0xC0) != 0x80)
      return Utf8SequenceLength(byte) > static_cast<int>(back);
  }
  return false;
}

// The code point of the UTF-8 character at data[0..size), size at least 1,
// with its length in *length. A byte that begins no well-formed sequence
// is kMalformed of length 1. *length is 0 when size ends inside a sequence
// that is well formed so far.
inline uint32_t DecodeUtf8(const unsigned char* data, size_t size, int* length) {
  const unsigned char lead = data[0];
  const int expected = Utf8SequenceLength(lead);
  *length = 1;
  if (expected == 1)
    return lead;
  if (expected == 0)
    return kMalformed;
  // The second byte's range rules out overlong forms, surrogates and code
  // points above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  switch (lead) {
    case 0xE0:
      low = 0xA0;
      break;
    case 0xED:
      high = 0x9F;
      break;
    case 0xF0:
      low = 0x90;
      break;
    case 0xF4:
      high = 0x8F;
      break;
    default:
      break;
  }
  uint32_t codePoint = lead & (0x7F >> expected);
  for (int k = 1; k < expected; ++k) {
    if (static_cast<size_t>(k) == size) {
      *length = 0;
      return kMalformed;
    }
    const unsigned char next = data[k];
    if (next < low || next > high)
      return kMalformed;
    low = 0x80;
    high = 0xBF;
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  *length = expected;
  return codePoint;
}

// The code point of the character at data[0..size), size at least 1, and
// its length in *length; kMalformed for none. *length is 0 when the bytes
// end inside a character that more bytes may complete.
template <FileEncoding kEncoding>
uint32_t DecodeUnicode(const unsigned char* data, size_t size, int* length);

template <>
inline uint32_t DecodeUnicode<FileEncoding::Utf8>(const unsigned char* data, size_t size,
                                                  int* length) {
  return DecodeUtf8(data, size, length);
}

// The UTF-16 unit at data, which holds two bytes.
template <FileEncoding kEncoding>
inline uint32_t Utf16Unit(const unsigned char* data) {
  return kEncoding == FileEncoding::Utf16Le ? data[0] | data[1] << 8 : data[0] << 8 | data[1];
}

template <FileEncoding kEncoding>
inline uint32_t DecodeUtf16(const unsigned char* data, size_t size, int* length) {
  *length = 0;
  if (size < 2)
    return kMalformed;
  const uint32_t unit = Utf16Unit<kEncoding>(data);
  *length = 2;
  if (unit < 0xD800 || unit > 0xDFFF)
    return unit;
  if (unit > 0xDBFF)
    return kMalformed;  // a low surrogate alone
  if (size < 4) {
    *length = 0;
    return kMalformed;
  }
  const uint32_t low = Utf16Unit<kEncoding>(data + 2);
  if (low < 0xDC00 || low > 0xDFFF)
    return kMalformed;  // a high surrogate alone
  *length = 4;
  return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

template <>
inline uint32_t DecodeUnicode<FileEncoding::Utf16Le>(const unsigned char* data, size_t size,
                                                     int* length) {
  return DecodeUtf16<FileEncoding::Utf16Le>(data, size, length);
}

template <>
inline uint32_t DecodeUnicode<FileEncoding::Utf16Be>(const unsigned char* data, size_t size,
                                                     int* length) {
  return DecodeUtf16<FileEncoding::Utf16Be>(data, size, length);
}

// At the end of the text, the bytes of a character it ends inside: each
// byte of a cut UTF-8 sequence is a character, and so is a high surrogate
// with no unit after it.
template <FileEncoding kEncoding>
inline int CutCharLength(size_t size) {
  return kEncoding != FileEncoding::Utf8 && size >= 2 ? 2 : 1;
}

// The code page 932 code of a decoded code point.
inline int32_t CodeOfCodePoint(const ShiftJisTables& tables, uint32_t codePoint) {
  return codePoint < 0x10000 ? tables.fromUnicode[codePoint] : kNoForm;
}

// The scanner's character at data[0..size): its code in *code and the
// bytes it takes, with a voicing mark joined to the half-width katakana
// before it, and the code point of its first character in *codePoint
// (kMalformed for none). 0 when the bytes may end inside it and atEnd is
// false; at the end of the file the bytes of a cut character are each a
// character.
template <FileEncoding kEncoding>
size_t DecodeScannerChar(const ShiftJisTables& tables, const unsigned char* data, size_t size,
                         bool atEnd, int32_t* code, uint32_t* codePoint) {
  int length;
  *codePoint = DecodeUnicode<kEncoding>(data, size, &length);
  if (length == 0) {
    if (!atEnd)
      return 0;
    *codePoint = kMalformed;
    length = CutCharLength<kEncoding>(size);
  }
  *code = CodeOfCodePoint(tables, *codePoint);
  if (!IsHalfWidthKatakana(static_cast<unsigned char>(*code)) || *code > 0xFF)
    return static_cast<size_t>(length);
  const size_t taken = static_cast<size_t>(length);
  if (taken == size) {
    return atEnd ? taken : 0;
  }
  int markLength;
  const uint32_t mark = DecodeUnicode<kEncoding>(data + taken, size - taken, &markLength);
  if (markLength == 0)
    return atEnd ? taken : 0;
  const int32_t markCode = CodeOfCodePoint(tables, mark);
  if (!IsVoicingMark(static_cast<unsigned char>(markCode)) || markCode > 0xFF)
    return taken;
  *code = *code * 256 + markCode;
  return taken + static_cast<size_t>(markLength);
}
