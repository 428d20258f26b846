#pragma once

#include <cstdint>

// How the bytes of a file are read as characters.

enum class FileEncoding : uint8_t { ShiftJis, Utf8, Utf16Le, Utf16Be, EucJp, Iso2022Jp };

struct DetectedEncoding {
  FileEncoding encoding;
  uint32_t markSize;  // the bytes of the byte-order mark, no part of line 1
};
