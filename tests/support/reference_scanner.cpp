#include "reference_scanner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scan/access_log.h"
#include "text/shift_jis_unicode.h"
#include "scan/encoding_detection.h"
#include "text/file_encoding.h"
#include "platform/files.h"
#include "scan/hit_sink.h"
#include "platform/paths.h"
#include "scan/reader.h"
#include "scan/search_state.h"
#include "text/shift_jis.h"
#include "scan/unicode_decoder.h"

namespace {

constexpr int kStringTable = 32;

// The line bookkeeping of one file.
struct Lines {
  const char* path;
  const char* displayName;
  SearchOptions options;
  uint32_t requiredBits;
  uint32_t foundBits;
  int32_t lineNumber;
  int64_t bytesConsumed;
  int64_t p0, p1, p2;
};

FileHandle Begin(Lines* lines, SearchOptions options, const char* path, int stringCount) {
  ActiveHitSink->ShowSearchStatus(path);
  ResetReader();
  const uint32_t required = stringCount >= 32 ? 0xFFFFFFFFu : (1u << stringCount) - 1;
  *lines = Lines{path, FileNameOfPath(path), options, required, 0, 1, 0, 0, 0, 0};
  const FileHandle file = OpenFileForReading(path);
  if (file == kNoFile)
    AppendAccessLog(path);
  return file;
}

void Judge(const Lines& lines) {
  const bool matches =
      (lines.options & MODE_ANY) ? lines.foundBits != 0 : lines.foundBits == lines.requiredBits;
  if (!matches)
    return;
  ActiveHitSink->AddHit(Hit{lines.displayName, lines.lineNumber, lines.path, lines.p2});
  FoundAny.store(1, std::memory_order_relaxed);
}

void EndOfLine(Lines* lines) {
  Judge(*lines);
  lines->p2 = lines->p1;
  lines->p1 = lines->p0;
  lines->p0 = lines->bytesConsumed;
  if (lines->lineNumber != INT32_MAX)
    lines->lineNumber += 1;
  lines->foundBits = 0;
}

struct Char {
  int32_t code;
  int32_t width;  // 0: no character
};

Char StringCharAt(const char* text, const char* kindMap, int32_t p) {
  const char kind = kindMap[p];
  if (kind != KIND_SINGLE && kind != KIND_LEAD)
    return {0, 0};
  const auto byte = static_cast<unsigned char>(text[p]);
  const auto next = static_cast<unsigned char>(text[p + 1]);
  if (kind == KIND_LEAD)
    return next != 0 ? Char{byte * 256 + next, 2} : Char{0, 0};
  if (IsHalfWidthKatakana(byte) && IsVoicingMark(next))
    return {byte * 256 + next, 2};
  return {byte, 1};
}

struct TextString {
  const char* text;
  const char* kindMap;
  int32_t length, progress, firstCode, firstWidth;
};

void CompareCharacter(Lines* lines, TextString* strings, int count, int32_t k) {
  for (int i = 0; i < count; ++i) {
    TextString& s = strings[i];
    const Char expected = StringCharAt(s.text, s.kindMap, s.progress);
    if (expected.width == 0)
      continue;
    if (k == FoldChar(expected.code, lines->options))
      s.progress += expected.width;
    else if (k == s.firstCode)
      s.progress = s.firstWidth;
    else
      s.progress = 0;
    if (s.progress == s.length) {
      s.progress = 0;
      lines->foundBits |= 1u << i;
    }
  }
}

}  // namespace

void ReferenceScanTextFile(SearchOptions options, const char* path, int stringCount,
                           const char* const* strings, const char* const* kindMaps) {
  Lines lines;
  const FileHandle file = Begin(&lines, options, path, stringCount);
  if (file == kNoFile)
    return;
  TextString table[kStringTable];
  for (int i = 0; i < stringCount; ++i) {
    const Char first = StringCharAt(strings[i], kindMaps[i], 0);
    table[i] = TextString{strings[i],
                          kindMaps[i],
                          static_cast<int32_t>(std::strlen(strings[i])),
                          0,
                          first.width != 0 ? FoldChar(first.code, options) : -1,
                          first.width};
  }

  // Decoder states: none/'0'/'2'/'9' (ready), '1' (after a lead byte),
  // '8' (after a half-width katakana).
  char state = 0;
  int32_t pending = 0;
  bool reread = false;
  unsigned char byte = 0;
  for (;;) {
    if (reread) {
      reread = false;
    } else {
      const int result = ReadByte(file, &byte);
      if (result < 0) {
        AppendAccessLog(path);
        CloseFile(file);
        return;
      }
      if (result == 0)
        break;
      lines.bytesConsumed += 1;
    }
    int32_t k;
    if (state == '1') {
      k = pending + byte;
      state = '2';
    } else if (state == '8') {
      if (IsVoicingMark(byte)) {
        k = pending * 256 + byte;
        state = '9';
      } else {
        k = pending;
        state = '0';
        reread = true;
      }
    } else if (IsLeadByte(byte)) {
      pending = byte * 256;
      state = '1';
      continue;
    } else if (IsHalfWidthKatakana(byte)) {
      pending = byte;
      state = '8';
      continue;
    } else {
      k = byte;
      state = '0';
    }
    k = FoldChar(k, options);
    CompareCharacter(&lines, table, stringCount, k);
    if (k == '\n')
      EndOfLine(&lines);
    if (IsStopRequested()) {
      CloseFile(file);
      return;
    }
  }
  if (state == '8')
    CompareCharacter(&lines, table, stringCount, FoldChar(pending, options));
  Judge(lines);
  CloseFile(file);
}

void ReferenceScanBinaryFile(SearchOptions options, const char* path, int stringCount,
                             const char* const* strings, const char* const* /*kindMaps*/) {
  Lines lines;
  const FileHandle file = Begin(&lines, options, path, stringCount);
  if (file == kNoFile)
    return;
  int32_t length[kStringTable], progress[kStringTable];
  for (int i = 0; i < stringCount; ++i) {
    length[i] = static_cast<int32_t>(std::strlen(strings[i]));
    progress[i] = 0;
  }
  for (;;) {
    unsigned char b;
    const int result = ReadByte(file, &b);
    if (result < 0) {
      AppendAccessLog(path);
      CloseFile(file);
      return;
    }
    if (result == 0)
      break;
    lines.bytesConsumed += 1;
    for (int i = 0; i < stringCount; ++i) {
      const auto* s = reinterpret_cast<const unsigned char*>(strings[i]);
      // An empty string stays at progress 0, which is its length.
      if (length[i] != 0) {
        if (b == s[progress[i]])
          progress[i] += 1;
        else if (b == s[0])
          progress[i] = 1;
        else
          progress[i] = 0;
      }
      if (progress[i] == length[i]) {
        progress[i] = 0;
        lines.foundBits |= 1u << i;
      }
    }
    if (b == '\n')
      EndOfLine(&lines);
    if (IsStopRequested()) {
      CloseFile(file);
      return;
    }
  }
  Judge(lines);
  CloseFile(file);
}

namespace {

bool ReadWholeFile(const char* path, std::string* bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr)
    return false;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes->append(buffer, got);
  std::fclose(file);
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

void AppendCode(int32_t code, std::string* text) {
  if (code > 0xFF)
    text->push_back(static_cast<char>(code >> 8));
  text->push_back(static_cast<char>(code));
}

// The Shift-JIS transcoding of a Unicode text from offset start, and the
// file offset after the bytes of the transcoding up to each index (start
// for index 0).
template <FileEncoding kEncoding>
void Transcode(const std::string& bytes, size_t start, std::string* text,
               std::vector<int64_t>* offsetAfter) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  offsetAfter->assign(1, static_cast<int64_t>(start));  // line 1 begins after the mark
  for (size_t i = start; i < bytes.size();) {
    int length;
    uint32_t codePoint = DecodeUnicode<kEncoding>(data + i, bytes.size() - i, &length);
    if (length == 0) {
      codePoint = kMalformed;
      length = CutCharLength<kEncoding>(bytes.size() - i);
    }
    const int32_t code = CodeOfCodePoint(TheShiftJisTables(), codePoint);
    AppendCode(code == kNoForm ? 0xFF : code, text);
    i += static_cast<size_t>(length);
    offsetAfter->resize(text->size() + 1, static_cast<int64_t>(i));
  }
}

// A search string as it meets a Unicode file, in Shift-JIS.
std::string StringThroughUnicode(const char* text, const char* kindMap) {
  std::string through;
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  int32_t p = 0;
  while (p < length) {
    const Char c = StringCharAt(text, kindMap, p);
    if (c.width == 0) {
      through.append(text + p);  // a lone lead byte at the end stays one
      break;
    }
    const int32_t code = ShiftJisThroughUnicode(c.code);
    AppendCode(code == kNoFileForm ? 0xFD : code, &through);
    p += c.width;
  }
  return through;
}

// Passes the hits of the transcoding on with the file's path and offsets.
class MappingSink : public HitSink {
 public:
  MappingSink(const char* path, const std::vector<int64_t>& offsetAfter)
      : path_(path), offsetAfter_(offsetAfter), next_(ActiveHitSink) {
    ActiveHitSink = this;
  }
  ~MappingSink() { ActiveHitSink = next_; }
  MappingSink(const MappingSink&) = delete;
  MappingSink& operator=(const MappingSink&) = delete;

  void AddHit(const Hit& hit) override {
    // Hits on lines 1 and 2 preview from the start of the file.
    const int64_t offset =
        hit.lineNumber <= 2 ? 0 : offsetAfter_[static_cast<size_t>(hit.previewOffset)];
    next_->AddHit(Hit{FileNameOfPath(path_), hit.lineNumber, path_, offset});
  }
  void ShowSearchStatus(const char*) override { next_->ShowSearchStatus(path_); }

 private:
  const char* path_;
  const std::vector<int64_t>& offsetAfter_;
  HitSink* next_;
};

}  // namespace

void ReferenceScanDetectedTextFile(SearchOptions options, const char* path, int stringCount,
                                   const char* const* strings, const char* const* kindMaps) {
  std::string bytes;
  DetectedEncoding detected{FileEncoding::ShiftJis, 0};
  if (ReadWholeFile(path, &bytes)) {
    const size_t sample = bytes.size() < kEncodingSampleSize ? bytes.size() : kEncodingSampleSize;
    detected = DetectFileEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), sample,
                                  bytes.size() >= kEncodingSampleSize);
  }
  if (detected.encoding == FileEncoding::ShiftJis) {
    ReferenceScanTextFile(options, path, stringCount, strings, kindMaps);
    return;
  }
  std::string text;
  std::vector<int64_t> offsetAfter;
  if (detected.encoding == FileEncoding::Utf8)
    Transcode<FileEncoding::Utf8>(bytes, detected.markSize, &text, &offsetAfter);
  else if (detected.encoding == FileEncoding::Utf16Le)
    Transcode<FileEncoding::Utf16Le>(bytes, detected.markSize, &text, &offsetAfter);
  else
    Transcode<FileEncoding::Utf16Be>(bytes, detected.markSize, &text, &offsetAfter);
  const std::string transcoded = std::string(path) + ".sjis";
  if (!WriteWholeFile(transcoded, text))
    std::abort();
  std::vector<std::string> through;
  for (int i = 0; i < stringCount; ++i)
    through.push_back(StringThroughUnicode(strings[i], kindMaps[i]));
  std::vector<const char*> throughStrings;
  std::vector<char*> throughMaps;
  for (const std::string& s : through) {
    throughStrings.push_back(s.c_str());
    throughMaps.push_back(NewKindMap(s.c_str()));
  }
  {
    MappingSink sink(path, offsetAfter);
    ReferenceScanTextFile(options, transcoded.c_str(), stringCount, throughStrings.data(),
                          throughMaps.data());
  }
  for (char* map : throughMaps)
    std::free(map);
  std::remove(transcoded.c_str());
}
