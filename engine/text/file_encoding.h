#pragma once

#include <cstdint>

// How the bytes of a file are read as characters.

enum class FileEncoding : uint8_t { ShiftJis, Utf8, Utf16Le, Utf16Be, EucJp, Iso2022Jp };

struct DetectedEncoding {
  FileEncoding encoding;
  uint32_t markSize;  // the bytes of the byte-order mark, no part of line 1
};

// How the results list and kestrine-grep name a file's encoding.
inline const char* EncodingName(DetectedEncoding detected) {
  switch (detected.encoding) {
    case FileEncoding::ShiftJis:
      break;
    case FileEncoding::Utf8:
      return detected.markSize != 0 ? "UTF-8 BOM" : "UTF-8";
    case FileEncoding::Utf16Le:
      return "UTF-16LE";
    case FileEncoding::Utf16Be:
      return "UTF-16BE";
    case FileEncoding::EucJp:
      return "EUC-JP";
    case FileEncoding::Iso2022Jp:
      return "JIS";
  }
  return "Shift-JIS";
}
