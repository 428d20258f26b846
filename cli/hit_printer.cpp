#include "hit_printer.h"

#include <charconv>
#include <cstring>

#include "escaped_name.h"
#include "terminal.h"

std::string EscapedForTerminal(const char* shiftJis, bool convert) {
  std::string escaped;
  AppendEscapedName(shiftJis, kAnyColumns, &escaped);
  return convert ? ShiftJisToTerminal(escaped) : escaped;
}

HitPrinter::HitPrinter(HitFormat format, bool convert, CheckedOutput* out, bool showEncoding)
    : format_(format),
      convert_(convert),
      showEncoding_(showEncoding),
      out_(out),
      lineWriter_(out, convert, TerminalIsUtf8()) {}

bool HitPrinter::Print(const Hit& hit, const HitLine* line) {
  if (format_ == HitFormat::Count) {
    Count(hit.fullPath, 1);
    return true;
  }
  TakeFileOf(hit);
  if (format_ == HitFormat::Hits) {
    out_->Write(nameField_);
    WriteNumber(hit.lineNumber);
    out_->Write(pathField_);
    WriteNumber(hit.previewOffset);
    if (showEncoding_) {
      out_->Put('\t');
      const char* name = EncodingName(hit.encoding);
      out_->Write(name, std::strlen(name));
    }
    out_->Put('\n');
    out_->EndLine();
    return true;
  }
  out_->Write(printedPath_);
  out_->Put(':');
  WriteNumber(hit.lineNumber);
  out_->Put(':');
  if (showEncoding_) {
    const char* name = EncodingName(hit.encoding);
    out_->Write(name, std::strlen(name));
    out_->Put(':');
  }
  const bool intact = line != nullptr && linePrinter_.Print(*line, &lineWriter_);
  out_->Put('\n');
  out_->EndLine();
  return intact;
}

void HitPrinter::PassBlock(const ScannedBlock& block, int64_t lineStart) {
  if (format_ == HitFormat::Grep)
    linePrinter_.PassBlock(block, lineStart);
}

void HitPrinter::Count(const char* path, int64_t hits) {
  if (counted_ == 0 || std::strcmp(hitPath_.c_str(), path) != 0) {
    FinishCount();
    hitPath_ = path;
    printedPath_ = EscapedForTerminal(path, convert_);
  }
  counted_ += hits;
}

void HitPrinter::FinishCount() {
  if (counted_ == 0)
    return;
  out_->Write(printedPath_);
  out_->Put(':');
  WriteNumber(counted_);
  out_->Put('\n');
  out_->EndLine();
  counted_ = 0;
}

void HitPrinter::TakeFileOf(const Hit& hit) {
  if (std::strcmp(hitPath_.c_str(), hit.fullPath) == 0)
    return;
  hitPath_ = hit.fullPath;
  printedPath_ = EscapedForTerminal(hit.fullPath, convert_);
  if (format_ != HitFormat::Hits)
    return;
  nameField_ = EscapedForTerminal(hit.displayName, convert_) + '\t';
  pathField_ = '\t' + printedPath_ + '\t';
}

// Straight into the output's buffer.
void HitPrinter::WriteNumber(int64_t number) {
  constexpr size_t kDigits = 20;  // of the longest int64_t, its sign included
  char* const room = out_->Room(kDigits);
  if (room != nullptr)
    out_->Take(static_cast<size_t>(std::to_chars(room, room + kDigits, number).ptr - room));
}
