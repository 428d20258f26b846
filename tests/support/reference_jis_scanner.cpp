/*
 * Decodes a whole file into character codes with their end offsets, then steps every search string
 * through them one character at a time. The decoders and TypedCharAt both join a half-width
 * katakana and its voicing mark into one code, so file and string compare alike. Each line feed,
 * and the end of the file, has the line judged by the strings found on it.
 */
#include "reference_jis_scanner.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "scan/access_log.h"
#include "scan/hit_sink.h"
#include "scan/search_run.h"
#include "text/shift_jis.h"

namespace {

constexpr int32_t kNoCharacter = -1;  // equals no string's character

struct Decoded {
  int32_t code;
  int64_t end;  // the file offset after its bytes
};

bool IsHigh(int b) { return b >= 0xA1 && b <= 0xFE; }
bool Is7Bit(int b) { return b >= 0x21 && b <= 0x7E; }

// The code page 932 code of JIS X 0208 row r and cell c, both from 1.
int32_t CodeOfRowCell(int r, int c) {
  // Two rows share a lead byte, the odd one with the lower trail bytes. Leads jump from 0x9F to
  // 0xE0 after row 62, past the half-width katakana, and trails skip 0x7F after cell 63. Row 4,
  // cell 2 gives lead 2 + 0x80 and trail 2 + 0x9E, so 0x82A0.
  const int lead = (r + 1) / 2 + (r <= 62 ? 0x80 : 0xC0);
  const int trail = r % 2 == 1 ? c + (c <= 63 ? 0x3F : 0x40) : c + 0x9E;
  return lead * 256 + trail;
}

bool IsKatakana(int code) { return code >= 0xA6 && code <= 0xDD; }

std::vector<Decoded> DecodeEucJp(const std::string& bytes) {
  std::vector<Decoded> chars;
  const size_t n = bytes.size();
  // Past the end this gives -1, which no range test accepts, so looking ahead needs no check of
  // its own.
  auto at = [&](size_t i) { return i < n ? static_cast<unsigned char>(bytes[i]) : -1; };
  for (size_t i = 0; i < n;) {
    const int b = at(i);
    int32_t code = kNoCharacter;
    size_t length = 1;
    if (b < 0x80) {
      code = b;
    } else if (b == 0x8E && IsHigh(at(i + 1))) {
      length = 2;
      const int kana = at(i + 1);
      if (kana <= 0xDF)
        code = kana;
      // The mark carries its own 0x8E: the bytes 8E B6 8E DE become the single code 0xB6DE.
      if (IsKatakana(kana) && at(i + 2) == 0x8E && (at(i + 3) == 0xDE || at(i + 3) == 0xDF)) {
        code = kana * 256 + at(i + 3);
        length = 4;
      }
    } else if (b == 0x8F && IsHigh(at(i + 1)) && IsHigh(at(i + 2))) {
      // The code stays kNoCharacter, but the three bytes pass together, so none of them is read as
      // part of another character.
      length = 3;
    } else if (IsHigh(b) && IsHigh(at(i + 1))) {
      code = CodeOfRowCell(b - 0xA0, at(i + 1) - 0xA0);
      length = 2;
    }
    i += length;
    chars.push_back({code, static_cast<int64_t>(i)});
  }
  return chars;
}

enum class Set { Ascii, Katakana, Kanji, Supplement };

// The length of the escape sequence at i and its set, or 0.
size_t EscapeAt(const std::string& bytes, size_t i, Set* set) {
  static const struct {
    const char* tail;
    Set set;
  } kEscapes[] = {{"(B", Set::Ascii}, {"(J", Set::Ascii}, {"(I", Set::Katakana},
                  {"$@", Set::Kanji}, {"$B", Set::Kanji}, {"$(D", Set::Supplement}};
  // For an ESC that is the last byte, i + 1 equals the size, which compare accepts and finds no
  // match.
  for (const auto& escape : kEscapes)
    if (bytes.compare(i + 1, std::strlen(escape.tail), escape.tail) == 0) {
      *set = escape.set;
      return 1 + std::strlen(escape.tail);
    }
  return 0;
}

std::vector<Decoded> DecodeIso2022Jp(const std::string& bytes) {
  std::vector<Decoded> chars;
  const size_t n = bytes.size();
  auto at = [&](size_t i) { return i < n ? static_cast<unsigned char>(bytes[i]) : -1; };
  Set set = Set::Ascii;
  for (size_t i = 0; i < n;) {
    const int b = at(i);
    if (b == 0x1B) {
      const size_t escape = EscapeAt(bytes, i, &set);
      // A known escape adds no character, so a string can match across a change of set. After an
      // unknown one the ESC counts as a character.
      if (escape != 0) {
        i += escape;
        continue;
      }
    }
    int32_t code = b;
    size_t length = 1;
    if (b == '\n') {
      set = Set::Ascii;
    } else if (b >= 0x80) {
      code = kNoCharacter;
    } else if (!Is7Bit(b) || set == Set::Ascii) {
      // a control, a space or DEL in any set, or an ASCII character
    } else if (set == Set::Katakana) {
      code = b <= 0x5F ? b + 0x80 : kNoCharacter;
      // For example 0x36 and 0x5E give 0xB6 and 0xDE, joined as 0xB6DE.
      if (IsKatakana(code) && (at(i + 1) == 0x5E || at(i + 1) == 0x5F)) {
        code = code * 256 + at(i + 1) + 0x80;
        length = 2;
      }
    } else {
      code = kNoCharacter;
      // A first byte without a valid second one passes alone, so a line feed after it still ends
      // the line.
      if (Is7Bit(at(i + 1))) {
        if (set == Set::Kanji)
          code = CodeOfRowCell(b - 0x20, at(i + 1) - 0x20);
        length = 2;
      }
    }
    i += length;
    chars.push_back({code, static_cast<int64_t>(i)});
  }
  return chars;
}

struct Typed {
  int32_t code;
  int32_t width;  // 0: no character
};

// Reads the string's character at byte p. Width 0 means that none starts there or that a lead byte
// has nothing after it; the scan then skips the string, which cannot be found.
Typed TypedCharAt(const char* text, const char* kindMap, int32_t p) {
  const char kind = kindMap[p];
  if (kind != KIND_SINGLE && kind != KIND_LEAD)
    return {0, 0};
  const auto byte = static_cast<unsigned char>(text[p]);
  const auto next = static_cast<unsigned char>(text[p + 1]);
  if (kind == KIND_LEAD)
    return next != 0 ? Typed{byte * 256 + next, 2} : Typed{0, 0};
  if (IsKatakana(byte) && (next == 0xDE || next == 0xDF))
    return {byte * 256 + next, 2};
  return {byte, 1};
}

}  // namespace

void ReferenceScanJisFile(FileEncoding encoding, SearchOptions options, const char* path,
                          int stringCount, const char* const* strings, const char* const* kindMaps,
                          const ScanReports& reports) {
  reports.sink->ShowSearchStatus(path);
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    reports.log->Append(path);
    return;
  }
  std::string bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.append(buffer, got);
  std::fclose(file);
  const std::vector<Decoded> chars =
      encoding == FileEncoding::EucJp ? DecodeEucJp(bytes) : DecodeIso2022Jp(bytes);

  std::vector<int32_t> progress(static_cast<size_t>(stringCount), 0);
  // One bit for each string, so three strings require 7. Shifting by 32 is undefined, hence the
  // full mask.
  const uint32_t required = stringCount >= 32 ? 0xFFFFFFFFu : (1u << stringCount) - 1;
  uint32_t found = 0;
  int64_t line = 1;
  int64_t starts[3] = {0, 0, 0};  // of this line and the two above
  auto judge = [&] {
    const bool matches = (options & MODE_ANY) ? found != 0 : found == required;
    if (!matches)
      return;
    reports.sink->AddHit(Hit{FileNameOfPath(path), line, path, starts[2], {encoding, 0}});
    reports.run->FoundAny.store(1, std::memory_order_relaxed);
  };
  for (const Decoded& c : chars) {
    // A character without a code is not folded; it equals no string's character and so breaks a
    // match in progress.
    const int32_t k = c.code == kNoCharacter ? kNoCharacter : FoldChar(c.code, options);
    for (int i = 0; i < stringCount; ++i) {
      const int32_t length = static_cast<int32_t>(std::strlen(strings[i]));
      const Typed expected = TypedCharAt(strings[i], kindMaps[i], progress[i]);
      if (expected.width == 0)
        continue;
      const Typed first = TypedCharAt(strings[i], kindMaps[i], 0);
      // After a mismatch only the string's first character can start it again, with no further
      // backing up: "aab" is not found in "aaab", because the third a sets the progress back to 1.
      if (k == FoldChar(expected.code, options))
        progress[i] += expected.width;
      else if (k == FoldChar(first.code, options))
        progress[i] = first.width;
      else
        progress[i] = 0;
      if (progress[i] == length) {
        progress[i] = 0;
        found |= 1u << i;
      }
    }
    if (k == '\n') {
      judge();
      starts[2] = starts[1];
      starts[1] = starts[0];
      starts[0] = c.end;
      ++line;
      found = 0;
    }
    // A stop leaves the unfinished line unjudged; a line ended by this character has been judged
    // already.
    if (reports.run->IsStopRequested())
      return;
  }
  // The last line may have no line feed to end it.
  judge();
}
