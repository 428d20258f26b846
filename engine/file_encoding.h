#pragma once

#include <cstddef>
#include <cstdint>

// How the bytes of a file are read as characters. Each file is looked at
// on its own, from its first bytes, before it is scanned.

enum class FileEncoding : uint8_t { ShiftJis, Utf8, Utf16Le, Utf16Be };

struct DetectedEncoding {
  FileEncoding encoding;
  uint32_t markSize;  // the bytes of the byte-order mark, no part of line 1
};

// The bytes that decide: the file's first 64 KiB.
constexpr size_t kEncodingSampleSize = 64 * 1024;

// The encoding of a file that begins with data[0..size). A byte-order mark
// decides (EF BB BF, FF FE, FE FF); without one the file is UTF-8 when the
// bytes are well-formed UTF-8 holding at least one multi-byte sequence, else
// Shift-JIS. With moreFollows the file goes on past them, so a sequence
// that they end inside counts as well formed.
DetectedEncoding DetectFileEncoding(const unsigned char* data, size_t size, bool moreFollows);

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
    case 0xE0: low = 0xA0; break;
    case 0xED: high = 0x9F; break;
    case 0xF0: low = 0x90; break;
    case 0xF4: high = 0x8F; break;
    default: break;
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
