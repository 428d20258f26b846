#include "scan/preview_bytes.h"

#include "text/file_encoding.h"
#include "text/unicode_text.h"

int ReadPreviewBytes(FileHandle file, int64_t offset, DetectedEncoding detected, char* bytes,
                     uint32_t capacity, uint32_t* count) {
  if (SeekFile(file, offset) != 0 || ReadFromFile(file, bytes, capacity, count) != 0)
    return -1;
  if (detected.encoding == FileEncoding::ShiftJis)
    return 0;
  // The mark is no text; the preview of lines 1 and 2 reads from 0.
  uint32_t skip = 0;
  if (offset < detected.markSize)
    skip = static_cast<uint32_t>(detected.markSize - offset);
  if (skip > *count)
    skip = *count;
  // Converted in place: no character takes more bytes than it had.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes) + skip;
  size_t taken = 0;
  *count = static_cast<uint32_t>(
      ConvertToShiftJis(detected.encoding, data, *count - skip, *count == capacity, bytes, &taken));
  return 0;
}
