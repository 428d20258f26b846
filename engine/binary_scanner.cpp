#include <cstring>
#include <new>

#include "line_scan.h"
#include "scanner.h"

// The hits are those of the plain byte loop, with the text scanner's restart
// rule and every byte a character of its own. As there, while every
// string's progress is 0 only a string's first byte followed by its second
// byte can leave a lasting progress, so the scan skips to such pairs and to
// line feeds and runs the exact byte loop from there until every progress
// is 0 again.

struct PreparedBinary {
  SearchOptions options;
  int stringCount;
  const unsigned char* strings[kMaxSearchStrings];
  int32_t lengths[kMaxSearchStrings];
  uint32_t startBits[256];  // the strings that begin with each byte
  PreparedLines lines;      // empty strings are found on every line that holds a byte
};

namespace {

void PrepareBinary(PreparedBinary* prepared, SearchOptions options, int stringCount,
                   const char* const* strings) {
  prepared->options = options;
  prepared->stringCount = stringCount;
  std::memset(prepared->startBits, 0, sizeof prepared->startBits);
  PreparedLines& lines = prepared->lines;
  ClearPreparedLines(&lines);
  for (int i = 0; i < stringCount; ++i) {
    const auto* text = reinterpret_cast<const unsigned char*>(strings[i]);
    const auto length = static_cast<int32_t>(std::strlen(strings[i]));
    prepared->strings[i] = text;
    prepared->lengths[i] = length;
    lines.crossesLines = lines.crossesLines || std::memchr(text, '\n', length) != nullptr;
    if (length == 0) {
      lines.everyLineBits |= 1u << i;
      continue;
    }
    prepared->startBits[text[0]] |= 1u << i;
    if (length == 1)
      AddAnyPair(&lines.filter, text[0]);
    else
      AddPair(&lines.filter, text[0], text[1]);
  }
  FinishPairFilter(&lines.filter);
}

// Every byte is a character, and a line feed is never a trail byte.
struct RawBytes : LineFeedBytes<RawBytes> {
  static constexpr bool kTrailLineFeeds = false;
  static bool StartsCharacter(const unsigned char*, size_t, size_t) { return true; }
  static bool LeadBefore(const unsigned char*, size_t, size_t) { return false; }
};

// One file being scanned.
struct BinaryScan {
  using Chars = RawBytes;

  BlockScan block;
  const PreparedBinary* prepared;
  int32_t progress[kMaxSearchStrings];

  const PreparedLines& Lines() const { return prepared->lines; }
  bool IsInMatch() const { return block.activeBits != 0; }
  void FinishFile() {}

  void StepString(int i, unsigned char byte) {
    const unsigned char* text = prepared->strings[i];
    int32_t& p = progress[i];
    if (byte == text[p])
      p += 1;
    else if (byte == text[0])
      p = 1;
    else
      p = 0;
    SettleProgress(&block.lines, &block.activeBits, i, &p, prepared->lengths[i]);
  }

  // A string at progress 0 stays there unless the byte is its first one, so
  // only the strings that begin with the byte are tried besides the active.
  void CompareByte(unsigned char byte) {
    const uint32_t starting = prepared->startBits[byte] & ~block.activeBits;
    for (uint32_t active = block.activeBits; active != 0; active &= active - 1)
      StepString(__builtin_ctz(active), byte);
    for (uint32_t start = starting; start != 0; start &= start - 1)
      StepString(__builtin_ctz(start), byte);
  }

  size_t ScanExactly(const unsigned char* data, size_t i, size_t size) {
    while (i < size) {
      const unsigned char byte = data[i];
      CompareByte(byte);
      ++i;
      if (byte == '\n') {
        EndLineBefore(&block, prepared->lines, i);
        if (block.stopped)
          return i;
      }
      if (block.activeBits == 0)
        return i;
    }
    return size;
  }
};

}  // namespace

PreparedBinary* NewPreparedBinary(SearchOptions options, int stringCount,
                                  const char* const* strings) {
  auto* prepared = new (std::nothrow) PreparedBinary;
  if (prepared != nullptr)
    PrepareBinary(prepared, options, stringCount, strings);
  return prepared;
}

void FreePreparedBinary(PreparedBinary* prepared) { delete prepared; }

void ScanPreparedBinaryFile(const PreparedBinary& prepared, const char* path) {
  ScanLines<BinaryScan>(prepared, path);
}

void ScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                    const char* const* strings, const char* const* /*kindMaps*/) {
  PreparedBinary prepared;
  PrepareBinary(&prepared, options, stringCount, strings);
  ScanPreparedBinaryFile(prepared, path);
}
