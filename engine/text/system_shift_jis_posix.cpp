#include <iconv.h>

#include <cstring>

#include "text/system_shift_jis.h"

// glibc's CP932 converter. It converts a few characters to look-alikes
// (U+00A5 to 0x5C, U+2212 to 0x817C); the tables built on top keep only
// the characters that come back unchanged, so those drop out there.

namespace {

// One converter for each direction, opened at its first use and kept for
// the process: the tables are built once.
iconv_t Converter(const char* to, const char* from) {
  iconv_t converter = iconv_open(to, from);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  return converter;
}

// Converts all of in into out; the bytes written, or -1.
int Convert(iconv_t converter, const void* in, size_t inSize, void* out, size_t outSize) {
  if (converter == reinterpret_cast<iconv_t>(-1))
    return -1;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* from = static_cast<char*>(const_cast<void*>(in));
  char* to = static_cast<char*>(out);
  size_t fromLeft = inSize;
  size_t toLeft = outSize;
  if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<size_t>(-1) || fromLeft != 0)
    return -1;
  return static_cast<int>(outSize - toLeft);
}

}  // namespace

bool DecodeSystemShiftJis(const unsigned char* bytes, int length, uint16_t* unit) {
  static const iconv_t toUtf16 = Converter("UTF-16LE", "CP932");
  unsigned char units[8];
  if (Convert(toUtf16, bytes, static_cast<size_t>(length), units, sizeof units) != 2)
    return false;
  *unit = static_cast<uint16_t>(units[0] | units[1] << 8);
  return true;
}

int EncodeSystemShiftJis(uint16_t unit, unsigned char* bytes) {
  static const iconv_t fromUtf16 = Converter("CP932", "UTF-16LE");
  const unsigned char units[2] = {static_cast<unsigned char>(unit),
                                  static_cast<unsigned char>(unit >> 8)};
  unsigned char converted[8];
  const int length = Convert(fromUtf16, units, sizeof units, converted, sizeof converted);
  if (length != 1 && length != 2)
    return 0;
  std::memcpy(bytes, converted, static_cast<size_t>(length));
  return length;
}
