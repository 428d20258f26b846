#include "reference_scanner.h"

#include "reference_jis_scanner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "scan/access_log.h"
#include "scan/encoding_detection.h"
#include "scan/hit_sink.h"
#include "scan/reader.h"
#include "scan/search_run.h"
#include "text/shift_jis_unicode.h"

namespace {

// One character of a file or a string: its code and the offset after its
// last byte.
struct Character {
  int32_t code;
  int64_t end;
};

// A character of a Unicode file that has no code page form, a lone
// surrogate or a byte of a malformed sequence; and a character of a string
// that has no Unicode form. Neither equals any other character.
constexpr int32_t kFileCharWithoutForm = -1;
constexpr int32_t kStringCharWithoutForm = -2;

// Shift-JIS: a lead byte and the byte after it are one character, whatever
// that byte is; every other byte is one of its own.
bool IsLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The code page characters of Shift-JIS bytes. A lead byte that ends them
// is no character: *cut tells of it.
std::vector<Character> ShiftJisCharacters(const std::string& bytes, bool* cut) {
  std::vector<Character> characters;
  characters.reserve(bytes.size());
  *cut = false;
  size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!IsLead(byte)) {
      i += 1;
      characters.push_back({byte, static_cast<int64_t>(i)});
    } else if (i + 1 < bytes.size()) {
      const auto trail = static_cast<unsigned char>(bytes[i + 1]);
      i += 2;
      characters.push_back({byte * 256 + trail, static_cast<int64_t>(i)});
    } else {
      *cut = true;
      break;
    }
  }
  return characters;
}

bool IsHalfWidthKana(int32_t code) { return code >= 0xA6 && code <= 0xDD; }
bool IsMark(int32_t code) { return code == 0xDE || code == 0xDF; }

// The characters as the scanners compare them: a half-width katakana and a
// voicing mark right after it are one, ｶﾞ 0xB6DE.
std::vector<Character> JoinMarks(const std::vector<Character>& characters) {
  std::vector<Character> joined;
  joined.reserve(characters.size());
  for (size_t i = 0; i < characters.size(); ++i) {
    const bool pair = i + 1 < characters.size() && IsHalfWidthKana(characters[i].code) &&
                      IsMark(characters[i + 1].code);
    if (pair) {
      joined.push_back({characters[i].code * 256 + characters[i + 1].code, characters[i + 1].end});
      ++i;
    } else {
      joined.push_back(characters[i]);
    }
  }
  return joined;
}

// Rows of katakana: the codes first to last in order and their half-width
// forms, in hexadecimal; a four-digit form is a katakana and its mark.
struct KanaRow {
  int32_t first;
  int32_t last;
  const char* forms;
};

constexpr KanaRow kKanaRows[] = {
    {0x8340, 0x8349, "A7 B1 A8 B2 A9 B3 AA B4 AB B5"},
    {0x834A, 0x835F,
     "B6 B6DE B7 B7DE B8 B8DE B9 B9DE BA BADE BB BBDE BC BCDE BD BDDE BE BEDE BF BFDE C0 C0DE"},
    {0x8360, 0x8368, "C1 C1DE AF C2 C2DE C3 C3DE C4 C4DE"},
    {0x8369, 0x836D, "C5 C6 C7 C8 C9"},
    {0x836E, 0x837C, "CA CADE CADF CB CBDE CBDF CC CCDE CCDF CD CDDE CDDF CE CEDE CEDF"},
    {0x837D, 0x837E, "CF D0"},  // 0x837F is no character
    {0x8380, 0x8382, "D1 D2 D3"},
    {0x8383, 0x8388, "AC D4 AD D5 AE D6"},
    {0x8389, 0x838D, "D7 D8 D9 DA DB"},
    {0x838E, 0x8396, "DC DC B2 B4 A6 DD B3DE B6 B9"},
};

// Punctuation and symbols: full-width code, half-width code.
constexpr int32_t kSymbols[][2] = {
    {0x8140, 0x20}, {0x8141, 0xA4}, {0x8142, 0xA1}, {0x8143, 0x2C}, {0x8144, 0x2E}, {0x8145, 0xA5},
    {0x8146, 0x3A}, {0x8147, 0x3B}, {0x8148, 0x3F}, {0x8149, 0x21}, {0x814A, 0x22}, {0x814C, 0x60},
    {0x814D, 0x60}, {0x814F, 0x5E}, {0x8150, 0x7E}, {0x8151, 0x5F}, {0x815B, 0xB0}, {0x815C, 0x2D},
    {0x815D, 0x2D}, {0x815E, 0x2F}, {0x815F, 0x5C}, {0x8160, 0x7E}, {0x8162, 0x7C}, {0x8165, 0x27},
    {0x8166, 0x27}, {0x8167, 0x22}, {0x8168, 0x22}, {0x8169, 0x28}, {0x816A, 0x29}, {0x816D, 0x5B},
    {0x816E, 0x5D}, {0x816F, 0x7B}, {0x8170, 0x7D}, {0x8175, 0xA2}, {0x8176, 0xA3}, {0x817B, 0x2B},
    {0x817C, 0x2D}, {0x8181, 0x3D}, {0x8183, 0x3C}, {0x8184, 0x3E}, {0x818C, 0x27}, {0x818D, 0x22},
    {0x818F, 0x5C}, {0x8190, 0x24}, {0x8193, 0x25}, {0x8194, 0x23}, {0x8195, 0x26}, {0x8196, 0x2A},
    {0x8197, 0x40},
};

void AddKanaRow(const KanaRow& row, std::map<int32_t, int32_t>* forms) {
  const char* next = row.forms;
  for (int32_t code = row.first; code <= row.last; ++code) {
    char* end;
    (*forms)[code] = static_cast<int32_t>(std::strtol(next, &end, 16));
    if (end == next)
      std::abort();  // a row shorter than its codes
    next = end;
  }
  if (*next != '\0')
    std::abort();  // a row longer than its codes
}

// The half-width forms of the full-width characters that have one.
std::map<int32_t, int32_t> MakeHalfWidthForms() {
  std::map<int32_t, int32_t> forms;
  for (int32_t k = 0; k < 10; ++k)
    forms[0x824F + k] = '0' + k;  // ０-９
  for (int32_t k = 0; k < 26; ++k) {
    forms[0x8260 + k] = 'A' + k;  // Ａ-Ｚ
    forms[0x8281 + k] = 'a' + k;  // ａ-ｚ
  }
  for (const auto& symbol : kSymbols)
    forms[symbol[0]] = symbol[1];
  for (const KanaRow& row : kKanaRows)
    AddKanaRow(row, &forms);
  if (forms.size() != 197)
    std::abort();  // the table has 197 entries
  return forms;
}

int32_t HalfWidthOf(int32_t code) {
  static const std::map<int32_t, int32_t> forms = MakeHalfWidthForms();
  const auto found = forms.find(code);
  return found != forms.end() ? found->second : code;
}

// Width folding first (unless MODE_MATCH_WIDTH), then case folding of the
// ASCII and the full-width Latin letters (unless MODE_MATCH_CASE).
int32_t Folded(int32_t code, SearchOptions options) {
  if ((options & MODE_MATCH_WIDTH) == 0)
    code = HalfWidthOf(code);
  if ((options & MODE_MATCH_CASE) == 0) {
    if (code >= 'a' && code <= 'z')
      code -= 'a' - 'A';
    if (code >= 0x8281 && code <= 0x829A)  // ａ-ｚ to Ａ-Ｚ
      code -= 0x8281 - 0x8260;
  }
  return code;
}

// How a file's bytes are read.
enum class Reading { ShiftJis, Utf8, Utf16Le, Utf16Be };

struct Encoding {
  Reading reading;
  size_t markSize;  // the byte-order mark's bytes, before line 1
};

constexpr uint32_t kNoCodePoint = 0xFFFFFFFF;

// The length of the well-formed UTF-8 character at byte i, with its code
// point; 0 when none begins there (a continuation byte, a sequence cut
// short, an overlong form, a surrogate, a code point above U+10FFFF).
size_t Utf8CharacterAt(const std::string& bytes, size_t i, uint32_t* codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  size_t length;
  uint32_t value;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > bytes.size())
    return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[i + k]);
    if ((next & 0xC0) != 0x80)
      return 0;
    value = value << 6 | (next & 0x3F);
  }
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // by length
  if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *codePoint = value;
  return length;
}

// Whether continuation bytes after bytes could make them one well-formed
// UTF-8 character: tried one by one.
bool CouldGoOnAsUtf8(const std::string& bytes) {
  if (bytes.size() >= 4)
    return false;
  for (int next = 0x80; next <= 0xBF; ++next) {
    const std::string longer = bytes + static_cast<char>(next);
    uint32_t codePoint;
    if (Utf8CharacterAt(longer, 0, &codePoint) == longer.size() || CouldGoOnAsUtf8(longer))
      return true;
  }
  return false;
}

// The bytes that choose a file's encoding: its first 64 KiB.
constexpr size_t kSampleSize = 64 * 1024;

// Whether the first 64 KiB of a file (all of it when shorter) are
// well-formed UTF-8 holding a multi-byte character; one that the 64 KiB
// end inside counts as one when the file goes on past them.
bool IsUtf8Sample(const std::string& bytes) {
  const bool cut = bytes.size() > kSampleSize;
  const std::string sample = bytes.substr(0, kSampleSize);
  bool multiByte = false;
  size_t i = 0;
  while (i < sample.size()) {
    uint32_t codePoint;
    const size_t length = Utf8CharacterAt(sample, i, &codePoint);
    if (length == 0)
      return cut && CouldGoOnAsUtf8(sample.substr(i));
    multiByte = multiByte || length > 1;
    i += length;
  }
  return multiByte;
}

bool StartsWith(const std::string& bytes, const char* mark) { return bytes.rfind(mark, 0) == 0; }

Encoding EncodingOf(const std::string& bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF"))
    return {Reading::Utf8, 3};
  if (StartsWith(bytes, "\xFF\xFE"))
    return {Reading::Utf16Le, 2};
  if (StartsWith(bytes, "\xFE\xFF"))
    return {Reading::Utf16Be, 2};
  return {IsUtf8Sample(bytes) ? Reading::Utf8 : Reading::ShiftJis, 0};
}

uint32_t Utf16UnitAt(const std::string& bytes, size_t i, bool bigEndian) {
  const auto first = static_cast<unsigned char>(bytes[i]);
  const auto second = static_cast<unsigned char>(bytes[i + 1]);
  return bigEndian ? uint32_t{first} << 8 | second : uint32_t{second} << 8 | first;
}

// The length of the UTF-16 character at byte i, with its code point or
// kNoCodePoint: a surrogate pair takes 4 bytes, a lone surrogate 2, an odd
// last byte 1.
size_t Utf16CharacterAt(const std::string& bytes, size_t i, bool bigEndian, uint32_t* codePoint) {
  *codePoint = kNoCodePoint;
  if (i + 2 > bytes.size())
    return 1;
  const uint32_t unit = Utf16UnitAt(bytes, i, bigEndian);
  if (unit < 0xD800 || unit > 0xDFFF) {
    *codePoint = unit;
    return 2;
  }
  if (unit > 0xDBFF || i + 4 > bytes.size())
    return 2;
  const uint32_t low = Utf16UnitAt(bytes, i + 2, bigEndian);
  if (low < 0xDC00 || low > 0xDFFF)
    return 2;
  *codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  return 4;
}

// The code page 932 code of a code point, by the table.
int32_t CodePageCodeOf(uint32_t codePoint) {
  if (codePoint > 0xFFFF)
    return kFileCharWithoutForm;
  const uint16_t code = TheShiftJisTables().fromUnicode[codePoint];
  return code != kNoForm ? code : kFileCharWithoutForm;
}

// The code page characters of a UTF-8 or UTF-16 file, after its mark. A
// byte that begins no UTF-8 character is one of its own.
std::vector<Character> UnicodeCharacters(const std::string& bytes, Encoding encoding) {
  std::vector<Character> characters;
  characters.reserve(bytes.size());
  size_t i = encoding.markSize;
  while (i < bytes.size()) {
    uint32_t codePoint = kNoCodePoint;
    size_t length;
    if (encoding.reading == Reading::Utf8)
      length = Utf8CharacterAt(bytes, i, &codePoint);
    else
      length = Utf16CharacterAt(bytes, i, encoding.reading == Reading::Utf16Be, &codePoint);
    if (length == 0) {
      length = 1;
      codePoint = kNoCodePoint;
    }
    i += length;
    characters.push_back({CodePageCodeOf(codePoint), static_cast<int64_t>(i)});
  }
  return characters;
}

// A code page character to Unicode and back, as a string's character meets
// a Unicode file: the NEC and IBM codes of one character both give the one
// that comes back.
int32_t ThroughUnicode(int32_t code) {
  const ShiftJisTables& tables = TheShiftJisTables();
  const uint16_t unit = tables.toUnicode[code];
  if (unit == kNoForm)
    return kStringCharWithoutForm;
  const uint16_t back = tables.fromUnicode[unit];
  return back != kNoForm ? back : kStringCharWithoutForm;
}

// A search string as the reference compares it.
struct Pattern {
  std::vector<int32_t> codes;  // its characters, folded as the file's are
  bool everywhere;             // found at every character: empty, in a binary scan
  bool nowhere;                // never found: empty or ending in a lone lead byte, in a text scan
  size_t progress;             // characters matched so far
};

Pattern TextPattern(const char* text, SearchOptions options, bool throughUnicode) {
  bool cut;
  std::vector<Character> characters = ShiftJisCharacters(text, &cut);
  if (throughUnicode)
    for (Character& c : characters)
      c.code = ThroughUnicode(c.code);
  Pattern pattern{{}, false, cut, 0};
  for (const Character& c : JoinMarks(characters))
    pattern.codes.push_back(Folded(c.code, options));
  pattern.nowhere = pattern.nowhere || pattern.codes.empty();
  return pattern;
}

Pattern BytePattern(const char* text) {
  Pattern pattern{{}, false, false, 0};
  for (const char* p = text; *p != '\0'; ++p)
    pattern.codes.push_back(static_cast<unsigned char>(*p));
  pattern.everywhere = pattern.codes.empty();
  return pattern;
}

// Steps a pattern by a character of the file: on a mismatch only the
// pattern's first character may start it again. True when it completes.
bool Step(Pattern* pattern, int32_t code) {
  if (pattern->everywhere)
    return true;
  if (pattern->nowhere)
    return false;
  if (code == pattern->codes[pattern->progress])
    pattern->progress += 1;
  else
    pattern->progress = code == pattern->codes[0] ? 1 : 0;
  if (pattern->progress < pattern->codes.size())
    return false;
  pattern->progress = 0;
  return true;
}

// The file name of a path: what follows its last separator that is a
// character of its own (the 0x5C of 表 is none), or the whole path.
const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (IsLead(static_cast<unsigned char>(*p)) && p[1] != '\0')
      ++p;
    else if (*p == kPathSeparator)
      name = p + 1;
  }
  return name;
}

// The lines of one file as its characters pass: each line feed ends one,
// and a line matches when all the patterns (with MODE_ANY, any of them)
// completed on it.
class Lines {
 public:
  Lines(const char* path, SearchOptions options, std::vector<Pattern> patterns,
        int64_t firstLineStart, const ScanReports& reports)
      : path_(path),
        any_((options & MODE_ANY) != 0),
        patterns_(std::move(patterns)),
        reports_(reports) {
    starts_[0] = firstLineStart;
  }

  void Take(const Character& c) {
    for (size_t i = 0; i < patterns_.size(); ++i)
      if (Step(&patterns_[i], c.code))
        found_ |= uint32_t{1} << i;
    if (c.code != '\n')
      return;
    Judge();
    starts_[2] = starts_[1];
    starts_[1] = starts_[0];
    starts_[0] = c.end;
    lineNumber_ += 1;
    found_ = 0;
  }

  // Reports the line when it matches, with the start of the line two
  // above it (0 on lines 1 and 2).
  void Judge() const {
    const uint32_t all =
        patterns_.size() >= 32 ? ~uint32_t{0} : (uint32_t{1} << patterns_.size()) - 1;
    if (any_ ? found_ == 0 : found_ != all)
      return;
    reports_.sink->AddHit(Hit{FileNameOf(path_), lineNumber_, path_, starts_[2]});
    reports_.run->FoundAny.store(1, std::memory_order_relaxed);
  }

 private:
  const char* path_;
  bool any_;
  std::vector<Pattern> patterns_;
  const ScanReports& reports_;
  uint32_t found_ = 0;
  int64_t lineNumber_ = 1;
  int64_t starts_[3] = {0, 0, 0};  // this line's, the one before's, the one before that's
};

// Shows the path, opens the file for reading and reads all of it
// through the read buffer. False, with the path in the access log, when it
// cannot be opened; *failed when a read failed, after the bytes before it.
bool ReadScannedFile(const char* path, std::string* bytes, bool* failed,
                     const ScanReports& reports) {
  reports.sink->ShowSearchStatus(path);
  ResetReader();
  const FileHandle file = OpenFileForReading(path);
  if (file == kNoFile) {
    reports.log->Append(path);
    return false;
  }
  unsigned char byte;
  int result;
  while ((result = ReadByte(file, &byte)) > 0)
    bytes->push_back(static_cast<char>(byte));
  CloseFile(file);
  *failed = result < 0;
  return true;
}

// Passes a file's characters, testing for a stop after each, and judges
// its last line; after a failed read its path goes to the access log
// instead, its unfinished line not judged.
void JudgeLines(const char* path, Lines* lines, const std::vector<Character>& characters,
                bool failed, const ScanReports& reports) {
  for (const Character& c : characters) {
    lines->Take(c);
    if (reports.run->IsStopRequested())
      return;
  }
  if (failed)
    reports.log->Append(path);
  else
    lines->Judge();
}

void ScanText(SearchOptions options, const char* path, int stringCount, const char* const* strings,
              bool detectsEncodings, const ScanReports& reports) {
  std::string bytes;
  bool failed = false;
  if (!ReadScannedFile(path, &bytes, &failed, reports))
    return;
  const Encoding encoding = detectsEncodings ? EncodingOf(bytes) : Encoding{Reading::ShiftJis, 0};
  const bool unicode = encoding.reading != Reading::ShiftJis;
  bool cut;
  std::vector<Character> characters =
      JoinMarks(unicode ? UnicodeCharacters(bytes, encoding) : ShiftJisCharacters(bytes, &cut));
  for (Character& c : characters)
    c.code = Folded(c.code, options);
  std::vector<Pattern> patterns;
  for (int i = 0; i < stringCount; ++i)
    patterns.push_back(TextPattern(strings[i], options, unicode));
  // Line 1 begins after the byte-order mark.
  Lines lines(path, options, std::move(patterns), static_cast<int64_t>(encoding.markSize), reports);
  JudgeLines(path, &lines, characters, failed, reports);
}

// EUC-JP or ISO-2022-JP when the scanners take the file for one, else
// Shift-JIS. Their telling is the scanners' own: the oracle checks how
// those files are read, and tests/engine/scan how they are told.
FileEncoding JisEncodingOf(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr)
    return FileEncoding::ShiftJis;
  std::vector<unsigned char> sample(kEncodingSampleSize + 1);
  const size_t size = std::fread(sample.data(), 1, sample.size(), file);
  std::fclose(file);
  const FileEncoding encoding =
      DetectFileEncoding(sample.data(), size < kEncodingSampleSize ? size : kEncodingSampleSize,
                         size > kEncodingSampleSize)
          .encoding;
  return encoding == FileEncoding::EucJp || encoding == FileEncoding::Iso2022Jp
             ? encoding
             : FileEncoding::ShiftJis;
}

}  // namespace

void ReferenceScanTextFile(SearchOptions options, const char* path, int stringCount,
                           const char* const* strings, const char* const* /*kindMaps*/,
                           const ScanReports& reports) {
  ScanText(options, path, stringCount, strings, false, reports);
}

void ReferenceScanDetectedTextFile(SearchOptions options, const char* path, int stringCount,
                                   const char* const* strings, const char* const* kindMaps,
                                   const ScanReports& reports) {
  const FileEncoding jis = JisEncodingOf(path);
  if (jis != FileEncoding::ShiftJis)
    ReferenceScanJisFile(jis, options, path, stringCount, strings, kindMaps, reports);
  else
    ScanText(options, path, stringCount, strings, true, reports);
}

void ReferenceScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                             const char* const* strings, const char* const* /*kindMaps*/,
                             const ScanReports& reports) {
  std::string bytes;
  bool failed = false;
  if (!ReadScannedFile(path, &bytes, &failed, reports))
    return;
  std::vector<Character> characters;
  characters.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    characters.push_back({static_cast<unsigned char>(bytes[i]), static_cast<int64_t>(i + 1)});
  std::vector<Pattern> patterns;
  for (int i = 0; i < stringCount; ++i)
    patterns.push_back(BytePattern(strings[i]));
  Lines lines(path, options, std::move(patterns), 0, reports);
  JudgeLines(path, &lines, characters, failed, reports);
}
