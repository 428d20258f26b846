#include "text/unicode_text.h"

#include "text/shift_jis_unicode.h"
#include "text/unicode_chars.h"

namespace {

template <FileEncoding kEncoding>
size_t Convert(const unsigned char* data, size_t size, bool moreFollows, char* out, size_t* taken) {
  const ShiftJisTables& tables = TheShiftJisTables();
  size_t written = 0;
  size_t i = 0;
  while (i < size) {
    int length;
    const uint32_t codePoint = DecodeUnicode<kEncoding>(data + i, size - i, &length);
    if (length == 0) {
      if (moreFollows)
        break;
      length = CutCharLength<kEncoding>(size - i);
    }
    const int32_t code = CodeOfCodePoint(tables, codePoint);
    if (code == kNoForm) {
      out[written++] = '?';
    } else if (code > 0xFF) {
      out[written++] = static_cast<char>(code >> 8);
      out[written++] = static_cast<char>(code);
    } else {
      out[written++] = static_cast<char>(code);
    }
    i += static_cast<size_t>(length);
  }
  *taken = i;
  return written;
}

}  // namespace

bool IsAsciiText(std::string_view text) {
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
    if (length == 0 || code == kNoForm)
      return false;
    if (code > 0xFF)
      shiftJis->push_back(static_cast<char>(code >> 8));
    shiftJis->push_back(static_cast<char>(code));
    i += static_cast<size_t>(length);
  }
  return true;
}

size_t ConvertToShiftJis(FileEncoding encoding, const unsigned char* data, size_t size,
                         bool moreFollows, char* out, size_t* taken) {
  switch (encoding) {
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
