#pragma once

#include <cstdint>

#include "text/file_encoding.h"
#include "platform/files.h"

// The bytes of a file from offset on, as the preview shows them: in code
// page 932. A file that the search read as UTF-8 or UTF-16 (detected) is
// converted, a character with no code page form becoming '?' and the
// byte-order mark left out; a Shift-JIS file is taken as it is. Reads up to
// capacity bytes into bytes and converts them there, *count being the
// bytes of the result. 0, or -1 when the file cannot be read there.
int ReadPreviewBytes(FileHandle file, int64_t offset, DetectedEncoding detected, char* bytes,
                     uint32_t capacity, uint32_t* count);
