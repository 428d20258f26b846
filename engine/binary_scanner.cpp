#include <cstring>

#include "line_scan.h"
#include "reader.h"
#include "scanner.h"
#include "search_state.h"

namespace {

struct ByteMatch {
  const unsigned char* text;
  int32_t length;
  int32_t progress;
};

struct BinaryScan {
  LineScan lines;
  int stringCount;
  ByteMatch strings[kMaxSearchStrings];
};

void PrepareStrings(BinaryScan* scan, const char* const* strings) {
  for (int i = 0; i < scan->stringCount; ++i)
    scan->strings[i] = ByteMatch{reinterpret_cast<const unsigned char*>(strings[i]),
                                 static_cast<int32_t>(std::strlen(strings[i])), 0};
}

// The text scanner's restart rule with every character one byte wide. An
// empty string counts as found at every byte and never advances, so a NUL
// byte of the file cannot carry it onto its terminator.
void CompareByte(BinaryScan* scan, unsigned char byte) {
  for (int i = 0; i < scan->stringCount; ++i) {
    ByteMatch& match = scan->strings[i];
    if (match.length != 0) {
      if (byte == match.text[match.progress])
        match.progress += 1;
      else if (byte == match.text[0])
        match.progress = 1;
      else
        match.progress = 0;
      if (match.progress != match.length)
        continue;
      match.progress = 0;
    }
    scan->lines.foundBits |= 1u << i;
  }
}

}  // namespace

void ScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                    const char* const* strings, const char* const* /*kindMaps*/) {
  BinaryScan scan;
  const FileHandle file = BeginLineScan(&scan.lines, options, path, stringCount);
  if (file == kNoFile)
    return;
  scan.stringCount = stringCount;
  PrepareStrings(&scan, strings);

  for (;;) {
    unsigned char byte;
    const int result = ReadByte(file, &byte);
    if (result < 0)
      return FailLineScan(scan.lines, file);
    if (result == 0)
      break;
    scan.lines.bytesConsumed += 1;
    CompareByte(&scan, byte);
    if (byte == '\n')
      EndLine(&scan.lines);
    if (IsStopRequested()) {
      CloseFile(file);
      return;
    }
  }
  JudgeLine(scan.lines);
  CloseFile(file);
}
