/*
 * Converts text to code page 932 one character at a time: a decoder gives the character's code and
 * its length in data, and PutCode writes the code as one or two bytes. ConvertToShiftJis picks the
 * loop for the encoding. These loops stop early at a character that data ends inside while more
 * follows. Utf8ToShiftJis is stricter: it fails at the first character without a code instead of
 * writing '?'.
 */
#include "text/unicode_text.h"

#include "text/jis_chars.h"
#include "text/shift_jis_unicode.h"
#include "text/unicode_chars.h"

namespace {

// Writes a character's code in code page 932 ('?' for one with none).
size_t PutCode(int32_t code, char* out) {
  // Tested first because kNoForm is 0xFFFF: the branch for codes above 0xFF would write it as the
  // two bytes FF FF.
  if (code == kNoForm) {
    out[0] = '?';
    return 1;
  }
  if (code > 0xFF) {
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code);
    return 2;
  }
  out[0] = static_cast<char>(code);
  return 1;
}

size_t ConvertEucJp(const unsigned char* data, size_t size, bool moreFollows, char* out,
                    size_t* taken) {
  size_t written = 0;
  size_t i = 0;
  while (i < size) {
    int32_t code;
    const size_t length = DecodeEucJpChar(data + i, size - i, !moreFollows, &code);
    if (length == 0)
      break;
    written += PutCode(code, out + written);
    i += length;
  }
  *taken = i;
  return written;
}

template <FileEncoding kEncoding>
size_t Convert(const unsigned char* data, size_t size, bool moreFollows, char* out, size_t* taken) {
  const ShiftJisTables& tables = TheShiftJisTables();
  size_t written = 0;
  size_t i = 0;
  while (i < size) {
    int length;
    const uint32_t codePoint = DecodeUnicode<kEncoding>(data + i, size - i, &length);
    if (length == 0) {
      // At the end of the text a cut character must still be used up, or i would never move on.
      // The UTF-8 ending E3 81 goes one byte a turn and gives two '?'.
      if (moreFollows)
        break;
      length = CutCharLength<kEncoding>(size - i);
    }
    written += PutCode(CodeOfCodePoint(tables, codePoint), out + written);
    i += static_cast<size_t>(length);
  }
  *taken = i;
  return written;
}

}  // namespace

bool IsAsciiText(std::string_view text) {
  // Where char is signed, a byte such as 0x82 is negative and would pass for ASCII without the
  // cast.
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

bool Utf8ToShiftJis(std::string_view utf8, std::string* shiftJis) {
  const ShiftJisTables& tables = TheShiftJisTables();
  const auto* data = reinterpret_cast<const unsigned char*>(utf8.data());
  shiftJis->clear();
  for (size_t i = 0; i < utf8.size();) {
    int length;
    const int32_t code = CodeOfCodePoint(tables, DecodeUtf8(data + i, utf8.size() - i, &length));
    // On false, shiftJis keeps the characters converted before the failing one.
    if (length == 0 || code == kNoForm)
      return false;
    if (code > 0xFF)
      shiftJis->push_back(static_cast<char>(code >> 8));
    shiftJis->push_back(static_cast<char>(code));
    i += static_cast<size_t>(length);
  }
  return true;
}

size_t ConvertJisToShiftJis(const unsigned char* data, size_t size, bool moreFollows, JisMode* mode,
                            char* out, size_t* taken) {
  size_t written = 0;
  size_t i = 0;
  while (i < size) {
    JisUnit unit;
    int32_t code;
    const size_t length = DecodeJisUnit(data + i, size - i, !moreFollows, mode, &unit, &code);
    if (length == 0)
      break;
    // A unit that is no character moves i on but writes nothing.
    if (unit == JisUnit::Character)
      written += PutCode(code, out + written);
    i += length;
  }
  *taken = i;
  return written;
}

size_t ConvertToShiftJis(FileEncoding encoding, const unsigned char* data, size_t size,
                         bool moreFollows, char* out, size_t* taken) {
  // Starts anew at each call, and the mode reached is dropped: a later piece of a line needs
  // ConvertJisToShiftJis with the mode kept.
  JisMode ascii = JisMode::Ascii;
  switch (encoding) {
    case FileEncoding::EucJp:
      return ConvertEucJp(data, size, moreFollows, out, taken);
    case FileEncoding::Iso2022Jp:
      return ConvertJisToShiftJis(data, size, moreFollows, &ascii, out, taken);
    case FileEncoding::Utf8:
      return Convert<FileEncoding::Utf8>(data, size, moreFollows, out, taken);
    case FileEncoding::Utf16Le:
      return Convert<FileEncoding::Utf16Le>(data, size, moreFollows, out, taken);
    case FileEncoding::Utf16Be:
      return Convert<FileEncoding::Utf16Be>(data, size, moreFollows, out, taken);
    case FileEncoding::ShiftJis:
      break;
  }
  for (size_t k = 0; k < size; ++k)
    out[k] = static_cast<char>(data[k]);
  *taken = size;
  return size;
}
