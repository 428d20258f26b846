#include <cstring>

#include "line_scan.h"
#include "reader.h"
#include "scanner.h"
#include "search_state.h"
#include "sjis.h"

namespace {

// A character of a search string; width 0 when there is none.
struct StringChar {
  int32_t code;
  int32_t width;
};

// The character at byte offset p of a search string, decoded exactly like
// the file's bytes, katakana-and-mark pairs included. The terminating NUL
// and a lone lead byte at the end are no character, so nothing beyond the
// string or its KindMap is ever read.
StringChar StringCharAt(const char* text, const char* kindMap, int32_t p) {
  const char kind = kindMap[p];
  if (kind != KIND_SINGLE && kind != KIND_LEAD)
    return {0, 0};
  const auto byte = static_cast<unsigned char>(text[p]);
  const auto next = static_cast<unsigned char>(text[p + 1]);
  if (kind == KIND_LEAD)
    return next != 0 ? StringChar{byte * 256 + next, 2} : StringChar{0, 0};
  if (IsHalfWidthKatakana(byte) && IsVoicingMark(next))
    return {byte * 256 + next, 2};
  return {byte, 1};
}

// The match state of one search string.
struct StringMatch {
  const char* text;
  const char* kindMap;
  int32_t length;
  int32_t progress;    // bytes matched so far
  int32_t firstCode;   // folded code of the first character; -1 when none
  int32_t firstWidth;
};

struct TextScan {
  LineScan lines;
  int stringCount;
  StringMatch strings[kMaxSearchStrings];
};

void PrepareStrings(TextScan* scan, const char* const* strings, const char* const* kindMaps) {
  for (int i = 0; i < scan->stringCount; ++i) {
    StringMatch& match = scan->strings[i];
    match.text = strings[i];
    match.kindMap = kindMaps[i];
    match.length = static_cast<int32_t>(std::strlen(strings[i]));
    match.progress = 0;
    const StringChar first = StringCharAt(match.text, match.kindMap, 0);
    match.firstCode = first.width != 0 ? FoldChar(first.code, scan->lines.options) : -1;
    match.firstWidth = first.width;
  }
}

// Compares a folded character of the file with every string at its progress.
// On a mismatch the character may start a new match; no other fallback is
// tried, so "aab" is not found in "aaab".
void CompareCharacter(TextScan* scan, int32_t code) {
  for (int i = 0; i < scan->stringCount; ++i) {
    StringMatch& match = scan->strings[i];
    const StringChar expected = StringCharAt(match.text, match.kindMap, match.progress);
    if (expected.width == 0)
      continue;
    if (code == FoldChar(expected.code, scan->lines.options))
      match.progress += expected.width;
    else if (code == match.firstCode)
      match.progress = match.firstWidth;
    else
      match.progress = 0;
    if (match.progress == match.length) {
      match.progress = 0;
      scan->lines.foundBits |= 1u << i;
    }
  }
}

void ProcessCharacter(TextScan* scan, int32_t code) {
  code = FoldChar(code, scan->lines.options);
  CompareCharacter(scan, code);
  if (code == '\n')
    EndLine(&scan->lines);
}

// The decoder's states: ready for a new character, after a lead byte, and
// after a half-width katakana that may take a voicing mark.
enum class Decoder { Ready, AfterLead, AfterKatakana };

}  // namespace

void ScanTextFile(SearchOptions options, const char* path, int stringCount,
                  const char* const* strings, const char* const* kindMaps) {
  TextScan scan;
  const FileHandle file = BeginLineScan(&scan.lines, options, path, stringCount);
  if (file == kNoFile)
    return;
  scan.stringCount = stringCount;
  PrepareStrings(&scan, strings, kindMaps);

  Decoder state = Decoder::Ready;
  int32_t pending = 0;
  bool reread = false;
  unsigned char byte = 0;
  for (;;) {
    if (reread) {
      reread = false;
    } else {
      const int result = ReadByte(file, &byte);
      if (result < 0)
        return FailLineScan(scan.lines, file);
      if (result == 0)
        break;
      scan.lines.bytesConsumed += 1;
    }

    int32_t code;
    if (state == Decoder::AfterLead) {
      code = pending + byte;
      state = Decoder::Ready;
    } else if (state == Decoder::AfterKatakana) {
      state = Decoder::Ready;
      if (IsVoicingMark(byte)) {
        code = pending * 256 + byte;
      } else {
        code = pending;
        reread = true;  // the byte is decoded again on its own
      }
    } else if (IsLeadByte(byte)) {
      pending = byte * 256;
      state = Decoder::AfterLead;
      continue;
    } else if (IsHalfWidthKatakana(byte)) {
      pending = byte;
      state = Decoder::AfterKatakana;
      continue;
    } else {
      code = byte;
    }

    ProcessCharacter(&scan, code);
    if (IsStopRequested()) {
      CloseFile(file);
      return;
    }
  }

  // A katakana at the very end is a character of its own; a lead byte
  // without its trail byte is dropped.
  if (state == Decoder::AfterKatakana)
    CompareCharacter(&scan, FoldChar(pending, options));
  JudgeLine(scan.lines);
  CloseFile(file);
}
