#include "hit_printer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "escaped_name.h"
#include "terminal.h"

namespace {

// The colours of grep's GREP_COLORS by default: paths magenta, line and
// column numbers green, separators cyan, matches bold red, each sequence
// followed by an erasure to the line's end, as grep writes them.
constexpr char kPathColor[] = "\33[35m\33[K";
constexpr char kNumberColor[] = "\33[32m\33[K";
constexpr char kSeparatorColor[] = "\33[36m\33[K";
constexpr char kMatchColor[] = "\33[01;31m\33[K";
constexpr char kColorEnd[] = "\33[m\33[K";

bool IsUtf16(FileEncoding encoding) {
  return encoding == FileEncoding::Utf16Le || encoding == FileEncoding::Utf16Be;
}

bool HoldsNulByte(const unsigned char* bytes, size_t size) {
  return size != 0 && std::memchr(bytes, 0, size) != nullptr;
}

// Whether bytes hold a NUL unit of UTF-16, at an even offset: four units
// at a time, a unit being 0 when its lane borrows in the subtraction.
bool HoldsNulUnit(const unsigned char* bytes, size_t size) {
  constexpr uint64_t kLow = 0x0001000100010001u, kHigh = 0x8000800080008000u;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t units;
    std::memcpy(&units, bytes + i, 8);
    if (((units - kLow) & ~units & kHigh) != 0)
      return true;
  }
  for (; i + 1 < size; i += 2)
    if (bytes[i] == 0 && bytes[i + 1] == 0)
      return true;
  return false;
}

}  // namespace

// Escaping comes first because it reads Shift-JIS bytes, which the conversion replaces.
std::string EscapedForTerminal(const char* shiftJis, bool convert) {
  std::string escaped;
  AppendEscapedName(shiftJis, kAnyColumns, &escaped);
  return convert ? ShiftJisToTerminal(escaped) : escaped;
}

std::string PrintSettings::GroupSeparator() const {
  return colors ? std::string(kSeparatorColor) + "--" + kColorEnd + "\n" : "--\n";
}

HitPrinter::HitPrinter(const PrintSettings& settings, CheckedOutput* out, bool* groupsBefore)
    : settings_(settings),
      out_(out),
      groupsBefore_(groupsBefore),
      plainPrefix_(settings.withFileName && !settings.nullAfterName && !settings.colors),
      plainLines_(plainPrefix_ && !settings.PrintsContext() && !settings.onlyMatching &&
                  !settings.column),
      lineWriter_(out, settings.convert, settings.utf8Terminal) {
  if (settings.spans != nullptr)
    matcher_.reset(NewLineMatcher(*settings.spans));
}

bool HitPrinter::Print(const Hit& hit, const HitLine* line) {
  if (settings_.selected != nullptr && !settings_.selected->load(std::memory_order_relaxed))
    settings_.selected->store(true, std::memory_order_relaxed);
  ++selectedLines_;
  if (settings_.format != HitFormat::Grep) {
    PrintInOtherFormat(hit);
    return true;
  }
  if (line == nullptr) {
    WritePrefix(hit, ':', -1);
    out_->Put('\n');
    out_->EndLine();
    return false;
  }
  DecideBinary(*line);
  if (binaryFile_ == 1) {
    TellBinaryFile(hit);
    return true;
  }
  if (!plainLines_ || line->start < line->block.offset)
    return PrintGrep(hit, *line);
  // PATH:LINE:TEXT of a line within the hit's block: most hits.
  WritePrefix(hit, ':', -1);
  lineWriter_.WriteLine(line->encoding, line->block.bytes + (line->start - line->block.offset),
                        static_cast<size_t>(line->end - line->start));
  out_->Put('\n');
  out_->EndLine();
  return true;
}

// A selected line in the formats other than grep's.
void HitPrinter::PrintInOtherFormat(const Hit& hit) {
  switch (settings_.format) {
    case HitFormat::Quiet:
      if (settings_.run != nullptr)  // one line tells all
        settings_.run->StopRequested.store(1, std::memory_order_relaxed);
      break;
    case HitFormat::FilesWithMatches:
      if (selectedLines_ == 1)
        WritePathRecord(hit.fullPath);
      break;
    case HitFormat::Hits:
      TakeFileOf(hit.fullPath, hit.displayName);
      out_->Write(nameField_);
      WriteNumber(hit.lineNumber);
      out_->Write(pathField_);
      WriteNumber(hit.previewOffset);
      if (settings_.showEncoding) {
        out_->Put('\t');
        WriteEncodingName(hit);
      }
      out_->Put('\n');
      out_->EndLine();
      break;
    default:
      break;  // a count or a path, told at the file's end
  }
}

// Once for a binary file, in grep's words, in place of its lines.
void HitPrinter::TellBinaryFile(const Hit& hit) {
  if (binaryTold_)
    return;
  binaryTold_ = true;
  TakeFileOf(hit.fullPath, hit.displayName);
  out_->Write("Binary file " + printedPath_ + " matches\n");
  out_->EndLine();
}

bool HitPrinter::PassLine(const Hit& hit, const HitLine& line) {
  if (!settings_.PrintsContext() || binaryFile_ == 1)
    return true;
  if (afterLeft_ > 0) {
    --afterLeft_;
    const LineSource source{&line,           nullptr,
                            line.block.file, line.block.offset + line.block.size,
                            line.start,      line.encoding};
    return PrintLine(hit, source, '-', false);
  }
  if (settings_.linesBefore > 0)
    Keep(hit, line);
  return true;
}

void HitPrinter::PassBlock(const ScannedBlock& block, int64_t lineStart) {
  if (settings_.format != HitFormat::Grep)
    return;
  // The first block passed before a selected line: what tells whether the
  // file is binary is noted now. A NUL unit needs NUL bytes.
  if (!firstBlockGone_ && settings_.binaryMessages) {
    nulByte_ = HoldsNulByte(block.bytes, block.size);
    nulUnit_ = nulByte_ && HoldsNulUnit(block.bytes, block.size);
  }
  firstBlockGone_ = true;
  linePrinter_.PassBlock(block, lineStart);
}

void HitPrinter::EndFile(const ScannedFile& file) {
  if (settings_.format == HitFormat::Count && selectedLines_ > 0) {
    if (settings_.withFileName) {
      TakeFileOf(file.fullPath, nullptr);
      WriteColored(printedPath_, kPathColor);
      if (settings_.nullAfterName)
        out_->Put('\0');
      else
        WriteSeparator(':');
    }
    WriteNumber(selectedLines_);
    out_->Put('\n');
    out_->EndLine();
  } else if (settings_.format == HitFormat::FilesWithoutMatch && file.complete &&
             selectedLines_ == 0) {
    WritePathRecord(file.fullPath);
  }
  firstBlockGone_ = false;
  binaryFile_ = -1;
  binaryTold_ = false;
  selectedLines_ = 0;
  lastPrinted_ = 0;
  afterLeft_ = 0;
  beforeFirst_ = 0;
  beforeCount_ = 0;
  linePrinter_.EndFile();
}

// Whether the file of the hit is binary: its first read block (after a
// byte-order mark) holds a NUL, a NUL unit in UTF-16. That block is the
// hit's, or it was noted when it passed.
void HitPrinter::DecideBinary(const HitLine& line) {
  if (binaryFile_ >= 0)
    return;
  if (!settings_.binaryMessages) {
    binaryFile_ = 0;
    return;
  }
  const bool utf16 = IsUtf16(line.encoding);
  if (!firstBlockGone_) {
    nulByte_ = HoldsNulByte(line.block.bytes, line.block.size);
    nulUnit_ = utf16 && nulByte_ && HoldsNulUnit(line.block.bytes, line.block.size);
  }
  binaryFile_ = (utf16 ? nulUnit_ : nulByte_) ? 1 : 0;
}

bool HitPrinter::PrintGrep(const Hit& hit, const HitLine& line) {
  const FileHandle file = line.block.file;
  const int64_t resumeAt = line.block.offset + line.block.size;
  bool intact = true;
  if (settings_.PrintsContext())
    intact = PrintBefore(hit, file, resumeAt);
  const LineSource source{&line, nullptr, file, resumeAt, line.start, line.encoding};
  intact =
      (settings_.onlyMatching ? PrintMatches(hit, source) : PrintLine(hit, source, ':', true)) &&
      intact;
  afterLeft_ = settings_.linesAfter;
  return intact;
}

// The separator before a group of lines that does not go on from the last
// one printed, and the lines kept before the hit's.
bool HitPrinter::PrintBefore(const Hit& hit, FileHandle file, int64_t resumeAt) {
  const int64_t first = beforeCount_ > 0 ? beforeNumbers_[beforeFirst_] : hit.lineNumber;
  const bool firstGroup = lastPrinted_ == 0;
  if (firstGroup ? groupsBefore_ == nullptr || *groupsBefore_ : first > lastPrinted_ + 1)
    out_->Write(settings_.GroupSeparator());
  if (groupsBefore_ != nullptr)
    *groupsBefore_ = true;
  bool intact = true;
  for (size_t k = 0; k < beforeCount_; ++k) {
    const size_t slot = (beforeFirst_ + k) % before_.size();
    Hit kept = hit;
    kept.lineNumber = beforeNumbers_[slot];
    const HeldLine& held = before_[slot];
    const LineSource source{nullptr, &held, file, resumeAt, held.start, held.encoding};
    intact = PrintLine(kept, source, '-', false) && intact;
  }
  beforeFirst_ = 0;
  beforeCount_ = 0;
  return intact;
}

// A line for the context before the next hit: the last linesBefore are kept.
void HitPrinter::Keep(const Hit& hit, const HitLine& line) {
  const auto most = static_cast<size_t>(settings_.linesBefore);
  size_t slot;
  if (beforeCount_ < most) {
    if (beforeCount_ == before_.size()) {
      before_.emplace_back();
      beforeNumbers_.push_back(0);
    }
    slot = beforeCount_++;  // the oldest is at 0 until all are kept
  } else {
    slot = beforeFirst_;
    beforeFirst_ = (beforeFirst_ + 1) % before_.size();
  }
  linePrinter_.Hold(line, &before_[slot]);
  beforeNumbers_[slot] = hit.lineNumber;
}

bool HitPrinter::PrintLine(const Hit& hit, const LineSource& source, char separator,
                           bool selected) {
  int64_t column = -1;
  bool intact = true;
  if (selected && settings_.column) {
    int64_t first = -1;
    intact = FirstMatchAt(source, &first);
    column = first >= 0 ? first - source.start + 1 : 1;
  }
  WritePrefix(hit, separator, column);
  intact = WriteText(source) && intact;
  out_->Put('\n');
  out_->EndLine();
  lastPrinted_ = hit.lineNumber;
  return intact;
}

// -o: each match a record of its own.
bool HitPrinter::PrintMatches(const Hit& hit, const LineSource& source) {
  matcher_->Begin(source.encoding, source.start);
  heldText_.clear();
  heldStart_ = source.start;
  spans_.clear();
  const auto give = [&]() {
    for (const MatchSpan& span : spans_) {
      WritePrefix(hit, ':', settings_.column ? span.start - source.start + 1 : -1);
      if (settings_.colors)
        out_->Write(kMatchColor);
      lineWriter_.Begin(source.encoding);
      lineWriter_.Put(
          reinterpret_cast<const unsigned char*>(heldText_.data()) + (span.start - heldStart_),
          static_cast<size_t>(span.end - span.start));
      lineWriter_.End(true);
      if (settings_.colors)
        out_->Write(kColorEnd);
      out_->Put('\n');
      out_->EndLine();
    }
    spans_.clear();
  };
  const bool intact = ForEachPiece(source, [&](const unsigned char* bytes, size_t size) {
    heldText_.append(reinterpret_cast<const char*>(bytes), size);
    matcher_->Feed(bytes, size, &spans_);
    give();
    // No match still to come begins before the bytes decided.
    const int64_t decided = matcher_->Decided();
    heldText_.erase(0, static_cast<size_t>(decided - heldStart_));
    heldStart_ = decided;
    return !out_->failed();
  });
  matcher_->End(&spans_);
  give();
  lastPrinted_ = hit.lineNumber;
  return intact;
}

// The start of the line's first match, or -1; false as ForEachPiece.
bool HitPrinter::FirstMatchAt(const LineSource& source, int64_t* start) {
  matcher_->Begin(source.encoding, source.start);
  spans_.clear();
  bool whole = true;
  const bool intact = ForEachPiece(source, [&](const unsigned char* bytes, size_t size) {
    matcher_->Feed(bytes, size, &spans_);
    whole = spans_.empty();
    return whole;
  });
  if (whole)
    matcher_->End(&spans_);
  *start = spans_.empty() ? -1 : spans_.front().start;
  return intact;
}

bool HitPrinter::WriteText(const LineSource& source) {
  if (settings_.colors && matcher_ != nullptr)
    return WriteMarkedText(source);
  const HitLine* const line = source.line;
  if (line != nullptr && line->start >= line->block.offset) {
    // A line within the hit's block, as most are.
    lineWriter_.WriteLine(line->encoding, line->block.bytes + (line->start - line->block.offset),
                          static_cast<size_t>(line->end - line->start));
    return true;
  }
  lineWriter_.Begin(source.encoding);
  const bool intact = ForEachPiece(source, [this](const unsigned char* bytes, size_t size) {
    lineWriter_.Put(bytes, size);
    return !lineWriter_.failed();
  });
  lineWriter_.End();
  return intact;
}

// The text with each match marked: its bytes are held until the matcher
// has decided them.
bool HitPrinter::WriteMarkedText(const LineSource& source) {
  lineWriter_.Begin(source.encoding);
  matcher_->Begin(source.encoding, source.start);
  heldText_.clear();
  heldStart_ = written_ = source.start;
  spans_.clear();
  nextSpan_ = 0;
  inSpan_ = false;
  const bool intact = ForEachPiece(source, [this](const unsigned char* bytes, size_t size) {
    heldText_.append(reinterpret_cast<const char*>(bytes), size);
    matcher_->Feed(bytes, size, &spans_);
    WriteMarked(matcher_->Decided());
    return !lineWriter_.failed();
  });
  matcher_->End(&spans_);
  WriteMarked(heldStart_ + static_cast<int64_t>(heldText_.size()));
  if (inSpan_)
    lineWriter_.Mark(kColorEnd);  // a line cut short
  lineWriter_.End();
  return intact;
}

// Writes the held text up to offset upTo, marking the matches in it.
void HitPrinter::WriteMarked(int64_t upTo) {
  const auto put = [this](int64_t from, int64_t to) {
    lineWriter_.Put(reinterpret_cast<const unsigned char*>(heldText_.data()) + (from - heldStart_),
                    static_cast<size_t>(to - from));
  };
  while (written_ < upTo) {
    if (inSpan_) {
      const int64_t stop = std::min(upTo, spans_[nextSpan_].end);
      put(written_, stop);
      written_ = stop;
      if (stop == spans_[nextSpan_].end) {
        lineWriter_.Mark(kColorEnd);
        inSpan_ = false;
        ++nextSpan_;
      }
    } else if (nextSpan_ < spans_.size() && spans_[nextSpan_].start < upTo) {
      put(written_, spans_[nextSpan_].start);
      written_ = spans_[nextSpan_].start;
      lineWriter_.Mark(kMatchColor);
      inSpan_ = true;
    } else {
      put(written_, upTo);
      written_ = upTo;
    }
  }
  if (!inSpan_ && nextSpan_ == spans_.size()) {
    spans_.clear();
    nextSpan_ = 0;
  }
  heldText_.erase(0, static_cast<size_t>(written_ - heldStart_));
  heldStart_ = written_;
}

bool HitPrinter::ForEachPiece(const LineSource& source, const PieceConsumer& consumer) {
  if (source.held != nullptr)
    return linePrinter_.ForEachHeldPiece(*source.held, source.file, source.resumeAt, consumer);
  return linePrinter_.ForEachPiece(*source.line, consumer);
}

// PATH, the line's number and the column, each followed by the separator;
// a NUL after the path with -Z. No column when column is negative.
void HitPrinter::WritePrefix(const Hit& hit, char separator, int64_t column) {
  TakeFileOf(hit.fullPath, hit.displayName);
  if (plainPrefix_ && column < 0) {
    // What most hits print, straight into the buffer.
    out_->Write(printedPath_);
    out_->Put(separator);
    WriteNumber(hit.lineNumber);
    out_->Put(separator);
    WriteEncodingField(hit, separator);
    return;
  }
  if (settings_.withFileName) {
    WriteColored(printedPath_, kPathColor);
    if (settings_.nullAfterName)
      out_->Put('\0');
    else
      WriteSeparator(separator);
  }
  WriteLineNumber(hit.lineNumber);
  WriteSeparator(separator);
  WriteEncodingField(hit, separator);
  if (column >= 0) {
    WriteLineNumber(column);
    WriteSeparator(separator);
  }
}

void HitPrinter::WriteEncodingName(const Hit& hit) {
  const char* name = EncodingName(hit.encoding);
  out_->Write(name, std::strlen(name));
}

// With --show-encoding: the name of the file's encoding after the line's
// number, and the separator.
void HitPrinter::WriteEncodingField(const Hit& hit, char separator) {
  if (!settings_.showEncoding)
    return;
  WriteEncodingName(hit);
  if (plainPrefix_)
    out_->Put(separator);
  else
    WriteSeparator(separator);
}

// A file's path alone, with -l and -L.
void HitPrinter::WritePathRecord(const char* path) {
  TakeFileOf(path, nullptr);
  WriteColored(printedPath_, kPathColor);
  out_->Put(settings_.nullAfterName ? '\0' : '\n');
  out_->EndLine();
}

void HitPrinter::WriteColored(const std::string& text, const char* color) {
  if (!settings_.colors) {
    out_->Write(text);
    return;
  }
  out_->Write(color, std::strlen(color));
  out_->Write(text);
  out_->Write(kColorEnd, sizeof kColorEnd - 1);
}

void HitPrinter::WriteSeparator(char separator) {
  if (!settings_.colors) {
    out_->Put(separator);
    return;
  }
  WriteColored(std::string(1, separator), kSeparatorColor);
}

// Makes the printed forms of the path (and of the name, for the hits
// format) current.
void HitPrinter::TakeFileOf(const char* fullPath, const char* displayName) {
  if (std::strcmp(hitPath_.c_str(), fullPath) == 0)
    return;
  hitPath_ = fullPath;
  printedPath_ = EscapedForTerminal(fullPath, settings_.convert);
  if (settings_.format != HitFormat::Hits || displayName == nullptr)
    return;
  nameField_ = EscapedForTerminal(displayName, settings_.convert) + '\t';
  pathField_ = '\t' + printedPath_ + '\t';
}

// Straight into the output's buffer.
void HitPrinter::WriteNumber(int64_t number) {
  // The lowest value, -9223372036854775808, takes all 20.
  constexpr size_t kDigits = 20;  // of the longest int64_t, its sign included
  char* const room = out_->Room(kDigits);
  if (room != nullptr)
    out_->Take(static_cast<size_t>(std::to_chars(room, room + kDigits, number).ptr - room));
}

// A line or column number, coloured as grep colours them.
void HitPrinter::WriteLineNumber(int64_t number) {
  if (!settings_.colors) {
    WriteNumber(number);
    return;
  }
  out_->Write(kNumberColor, sizeof kNumberColor - 1);
  WriteNumber(number);
  out_->Write(kColorEnd, sizeof kColorEnd - 1);
}
