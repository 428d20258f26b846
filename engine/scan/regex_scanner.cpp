#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/buffer_sizes.h"
#include "platform/paths.h"
#include "regex/regex.h"
#include "scan/line_scan.h"
#include "scan/reader.h"
#include "scan/scanner.h"
#include "text/shift_jis.h"

// A file's lines are matched against the patterns in its encoding. When
// every pattern holds a literal and none matches across lines, the plain
// scanner first finds the lines that hold the literals (AND or OR as the
// patterns), and only those lines run the automaton; else the automaton
// runs over the whole text. Even a literal of one character pays: where
// it is common, each line is matched once as the whole text would be.

struct PreparedRegex {
  SearchOptions options;
  int stringCount;
  bool detectsEncodings;
  FileEncoding fixedEncoding;
  uint64_t serial;  // tells one preparation's caches from another's
  Regex* patterns[kMaxSearchStrings];
  bool filtered;  // the literals find the candidate lines
  std::string literals[kMaxSearchStrings];
  char* literalKinds[kMaxSearchStrings];
  PreparedSearch literalSearch;
};

namespace {

std::atomic<uint64_t> NextSerial{1};

// This thread's caches of one preparation's patterns.
struct ThreadCaches {
  uint64_t serial = 0;
  int count = 0;
  RegexCache* caches[kMaxSearchStrings] = {};

  ThreadCaches() = default;
  ThreadCaches(const ThreadCaches&) = delete;
  ThreadCaches& operator=(const ThreadCaches&) = delete;
  ~ThreadCaches() { Clear(); }

  void Clear() {
    for (int i = 0; i < count; ++i)
      FreeRegexCache(caches[i]);
    count = 0;
    serial = 0;
  }
};

// The caches of prepared's patterns for this thread; nullptr when memory
// runs out.
RegexCache* const* CachesFor(const PreparedRegex& prepared) {
  thread_local ThreadCaches held;
  if (held.serial == prepared.serial)
    return held.caches;
  held.Clear();
  for (int i = 0; i < prepared.stringCount; ++i) {
    held.caches[i] = NewRegexCache(*prepared.patterns[i]);
    if (held.caches[i] == nullptr)
      return nullptr;
    held.count = i + 1;
  }
  held.serial = prepared.serial;
  return held.caches;
}

// Whether the literals of the patterns may find their candidate lines.
bool TakeLiterals(PreparedRegex* prepared) {
  for (int i = 0; i < prepared->stringCount; ++i) {
    const Regex& regex = *prepared->patterns[i];
    char literal[kStringTextSize];
    if (RegexCrossesLines(regex) || !GetRegexLiteral(regex, literal, sizeof literal))
      return false;
    prepared->literals[i] = literal;
  }
  return true;
}

// The search for the literals as strings; false when memory runs out.
bool PrepareLiteralSearch(PreparedRegex* prepared) {
  const char* texts[kMaxSearchStrings];
  for (int i = 0; i < prepared->stringCount; ++i) {
    texts[i] = prepared->literals[i].c_str();
    prepared->literalKinds[i] = NewKindMap(texts[i]);
    if (prepared->literalKinds[i] == nullptr)
      return false;
  }
  return PrepareSearch(&prepared->literalSearch, prepared->options & ~MODE_REGEX,
                       prepared->stringCount, texts, prepared->literalKinds,
                       prepared->detectsEncodings, prepared->fixedEncoding);
}

// A line of the file that holds a match, or may.
struct FoundLine {
  int64_t number;
  int64_t start;  // file offsets of its bytes, the line feed left out
  int64_t end;
  int64_t previewOffset;
  size_t bytes;  // where its bytes begin in the file's kept text
};

bool IsUtf16(FileEncoding encoding) {
  return encoding == FileEncoding::Utf16Le || encoding == FileEncoding::Utf16Be;
}

// One file's matched lines, reported to the search.
struct FileHits {
  const char* path;
  const ScanReports* reports;
  DetectedEncoding encoding;
};

// Reports each line whose bytes lie in text; false after a stop.
bool ReportLines(const FileHits& file, const std::vector<FoundLine>& lines,
                 const std::string& text) {
  const ScanReports& reports = *file.reports;
  for (const FoundLine& line : lines) {
    const ScannedBlock block{kNoFile,
                             reinterpret_cast<const unsigned char*>(text.data()) + line.bytes,
                             static_cast<uint32_t>(line.end - line.start), line.start};
    reports.sink->AddHitWithLine(
        Hit{FileNameOfPath(file.path), line.number, file.path, line.previewOffset, file.encoding},
        HitLine{line.start, line.end, block, file.encoding.encoding});
    reports.run->NoteFound();
    if (reports.run->IsStopRequested())
      return false;
  }
  return true;
}

// Whether the line's bytes satisfy the patterns, AND or OR.
bool JudgeCandidate(const PreparedRegex& prepared, RegexCache* const* caches, FileEncoding encoding,
                    const unsigned char* data, size_t size) {
  const bool any = (prepared.options & MODE_ANY) != 0;
  for (int i = 0; i < prepared.stringCount; ++i)
    if (RegexMatchesLine(caches[i], encoding, data, size) == any)
      return any;
  return !any;
}

// Between the plain scan for the literals and the search's sink: each line
// that holds the literals is passed on when the patterns match it, and
// the blocks are passed on as they come, so the search takes the hits as
// the plain scan's.
class FilteringSink : public HitSink {
 public:
  FilteringSink(const PreparedRegex& prepared, RegexCache* const* caches, HitSink* search)
      : prepared_(prepared), caches_(caches), search_(search) {}

  bool matchedAny = false;

  void AddHit(const Hit&) override {}
  void ShowSearchStatus(const char* path) override { search_->ShowSearchStatus(path); }
  void EndFile(const ScannedFile& file) override { search_->EndFile(file); }

  void AddHitWithLine(const Hit& hit, const HitLine& line) override {
    const unsigned char* data;
    if (line.start >= line.block.offset) {
      data = line.block.bytes + (line.start - line.block.offset);
    } else {
      if (line.start != carryStart_)
        return;  // never reached: the blocks before hold the line's head
      lineBytes_.assign(carry_);
      lineBytes_.append(reinterpret_cast<const char*>(line.block.bytes),
                        static_cast<size_t>(line.end - line.block.offset));
      data = reinterpret_cast<const unsigned char*>(lineBytes_.data());
    }
    if (!JudgeCandidate(prepared_, caches_, line.encoding, data,
                        static_cast<size_t>(line.end - line.start)))
      return;
    matchedAny = true;
    search_->AddHitWithLine(hit, line);
  }

  // Keeps the bytes of the line going on past the block, from lineStart.
  void PassBlock(const ScannedBlock& block, int64_t lineStart) override {
    if (lineStart >= block.offset || lineStart != carryStart_) {
      carry_.clear();
      carryStart_ = lineStart;
    }
    const int64_t from = std::max(lineStart, block.offset);
    carry_.append(reinterpret_cast<const char*>(block.bytes) + (from - block.offset),
                  static_cast<size_t>(block.offset + block.size - from));
    search_->PassBlock(block, lineStart);
  }

 private:
  const PreparedRegex& prepared_;
  RegexCache* const* caches_;
  HitSink* search_;
  std::string carry_;
  int64_t carryStart_ = -1;
  std::string lineBytes_;
};

// The plain scan for the literals, the patterns judging its lines. What
// the plain scan noted as found is put back to what the patterns found.
void ScanFilteredFile(const PreparedRegex& prepared, RegexCache* const* caches, const char* path,
                      const ScanReports& reports) {
  FilteringSink filtering(prepared, caches, reports.sink);
  SearchRun& run = *reports.run;
  const int foundBefore = run.FoundAny.load(std::memory_order_relaxed);
  ScanFile(prepared.literalSearch, path, ScanReports(run, filtering, *reports.log));
  run.FoundAny.store(foundBefore, std::memory_order_relaxed);
  if (filtering.matchedAny)
    run.NoteFound();
}

// The whole text of the opened file after skip bytes of its first block;
// false when a read failed (the path went to the AccessLog, the file is
// closed).
bool ReadWholeText(const OpenedLines& opened, uint32_t skip, std::string* text) {
  text->clear();
  const unsigned char* data = opened.data + skip;
  uint32_t size = opened.size - skip;
  for (int result = opened.result; result != 0; result = TakeReadBlock(opened.file, &data, &size)) {
    if (result < 0) {
      FailLineScan(opened.lines, opened.file);
      return false;
    }
    text->append(reinterpret_cast<const char*>(data), size);
    if (opened.lines.reports->run->IsStopRequested())
      break;
  }
  CloseFile(opened.file);
  return true;
}

// The bytes of a line feed of the encoding: a unit of two in UTF-16.
size_t LineFeedSize(FileEncoding encoding) { return IsUtf16(encoding) ? 2 : 1; }

// Whether the line feed of the encoding stands at text index i.
bool IsLineFeedAt(const std::string& text, size_t i, FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::Utf16Le:
      return text[i] == '\n' && text[i + 1] == '\0';
    case FileEncoding::Utf16Be:
      return text[i] == '\0' && text[i + 1] == '\n';
    default:
      return text[i] == '\n';
  }
}

// The start of the line before the one that starts at text index start,
// which is not the first.
size_t StartOfLineBefore(const std::string& text, size_t start, FileEncoding encoding) {
  const size_t unit = LineFeedSize(encoding);
  for (size_t at = start - unit; at >= unit; at -= unit)  // from the line feed before start
    if (IsLineFeedAt(text, at - unit, encoding))
      return at;
  return 0;
}

// A line of the whole text as the hit store takes it: file offsets, the
// line feed left out, and the start of the line two above it.
FoundLine LineOfText(const RegexLine& line, const std::string& text, int64_t base,
                     FileEncoding encoding) {
  const size_t unit = LineFeedSize(encoding);
  size_t end = line.end;
  if (end - line.start >= unit && IsLineFeedAt(text, end - unit, encoding))
    end -= unit;
  int64_t preview = 0;
  if (line.number > 2)
    preview = base + static_cast<int64_t>(StartOfLineBefore(
                         text, StartOfLineBefore(text, line.start, encoding), encoding));
  return FoundLine{line.number, base + static_cast<int64_t>(line.start),
                   base + static_cast<int64_t>(end), preview, line.start};
}

bool CollectLine(void* context, const RegexLine& line) {
  static_cast<std::vector<RegexLine>*>(context)->push_back(line);
  return true;
}

bool NumberBefore(const RegexLine& a, const RegexLine& b) { return a.number < b.number; }

// The lines that every pattern (AND) or any (OR) matches, in order.
std::vector<RegexLine> MatchedLines(const PreparedRegex& prepared, RegexCache* const* caches,
                                    FileEncoding encoding, const std::string& text) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::vector<RegexLine> lines;
  FindRegexLines(caches[0], encoding, data, text.size(), CollectLine, &lines);
  const bool any = (prepared.options & MODE_ANY) != 0;
  for (int i = 1; i < prepared.stringCount && (any || !lines.empty()); ++i) {
    std::vector<RegexLine> more, joined;
    FindRegexLines(caches[i], encoding, data, text.size(), CollectLine, &more);
    if (any)
      std::set_union(lines.begin(), lines.end(), more.begin(), more.end(),
                     std::back_inserter(joined), NumberBefore);
    else
      std::set_intersection(lines.begin(), lines.end(), more.begin(), more.end(),
                            std::back_inserter(joined), NumberBefore);
    lines.swap(joined);
  }
  return lines;
}

// The automaton over the file's whole text.
void ScanWholeFile(const PreparedRegex& prepared, RegexCache* const* caches, const char* path,
                   const ScanReports& reports) {
  OpenedLines opened;
  if (!OpenLines(&opened, prepared.options, path, prepared.stringCount, reports))
    return;
  const bool binary = (prepared.options & MODE_BINARY) != 0;
  const DetectedEncoding encoding =
      binary ? DetectedEncoding{FileEncoding::ShiftJis, 0}
             : OpenedEncoding(prepared.detectsEncodings, prepared.fixedEncoding, opened);
  thread_local std::string text;
  if (!ReadWholeText(opened, encoding.markSize, &text))
    return;
  if (reports.run->IsStopRequested()) {
    reports.sink->EndFile(ScannedFile{path, false});
    return;
  }
  const std::vector<RegexLine> lines = MatchedLines(prepared, caches, encoding.encoding, text);
  std::vector<FoundLine> found;
  found.reserve(lines.size());
  for (const RegexLine& line : lines)
    found.push_back(LineOfText(line, text, encoding.markSize, encoding.encoding));
  const bool complete = ReportLines(FileHits{path, &reports, encoding}, found, text);
  reports.sink->EndFile(ScannedFile{path, complete});
  // A very large file's buffer is not kept for the files after it.
  constexpr size_t kKeptTextSize = size_t{64} << 20;
  if (text.capacity() > kKeptTextSize)
    std::string().swap(text);
}

}  // namespace

PreparedRegex* NewPreparedRegex(SearchOptions options, int stringCount, const char* const* patterns,
                                bool detectsEncodings, FileEncoding fixedEncoding,
                                RegexError* error, int* failed) {
  auto* prepared = new (std::nothrow) PreparedRegex{};
  if (prepared == nullptr)
    return nullptr;
  prepared->options = options;
  prepared->stringCount = stringCount;
  prepared->detectsEncodings = detectsEncodings;
  prepared->fixedEncoding = fixedEncoding;
  prepared->serial = NextSerial.fetch_add(1);
  for (int i = 0; i < stringCount; ++i) {
    prepared->patterns[i] = CompileRegex(patterns[i], options, error);
    if (prepared->patterns[i] == nullptr) {
      *failed = i;
      FreePreparedRegex(prepared);
      return nullptr;
    }
  }
  prepared->filtered = TakeLiterals(prepared);
  if (prepared->filtered && !PrepareLiteralSearch(prepared)) {
    FreePreparedRegex(prepared);
    return nullptr;
  }
  return prepared;
}

void FreePreparedRegex(PreparedRegex* prepared) {
  if (prepared == nullptr)
    return;
  for (int i = 0; i < prepared->stringCount; ++i) {
    FreeRegex(prepared->patterns[i]);
    std::free(prepared->literalKinds[i]);
  }
  ReleasePreparedSearch(&prepared->literalSearch);
  delete prepared;
}

void ScanPreparedRegexFile(const PreparedRegex& prepared, const char* path,
                           const ScanReports& reports) {
  RegexCache* const* caches = CachesFor(prepared);
  if (caches == nullptr) {
    reports.sink->ShowSearchStatus(path);
    reports.log->Append(path);
    return;
  }
  if (prepared.filtered)
    ScanFilteredFile(prepared, caches, path, reports);
  else
    ScanWholeFile(prepared, caches, path, reports);
}
