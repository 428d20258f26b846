#include "terminal_front_end.h"

#include <cstring>

#include "escaped_name.h"
#include "terminal.h"

namespace {

constexpr char kAccessLogHeading[] = "以下のファイルやフォルダにアクセスできませんでした。";

void WriteError(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(SearchRun& run, const GrepOptions& options, bool convert)
    : run_(run),
      options_(options),
      convert_(convert),
      showStatus_(StandardErrorIsTerminal()),
      out_(stdout, StandardOutputIsTerminal()),
      printer_(options.format, convert, &out_, options.showEncoding) {}

void TerminalFrontEnd::Finish() {
  printer_.FinishCount();
  out_.Flush();
  CheckOutput();
}

int TerminalFrontEnd::ExitStatus() const {
  if (refused_ || accessFailed_ || lineChanged_ || out_.failed())
    return 2;
  return foundAny_ ? 0 : 1;
}

// After the hits: what could not be accessed, then the word that nothing
// matched.
void TerminalFrontEnd::SearchEnds(const SearchOutcome& outcome) {
  if (!outcome.searched) {
    refused_ = true;
    PrintMessage(kNoMemory);
    return;
  }
  if (outcome.accessFailed)
    PrintAccessLog();
  EraseStatus();
  if (!outcome.foundAny)
    PrintMessage(kNothingFound);
}

void TerminalFrontEnd::PrintAccessLog() {
  accessFailed_ = true;
  PrintMessage(kAccessLogHeading);
  for (const std::string& entry : run_.log.Entries())
    WriteError(EscapedForTerminal(entry.c_str(), convert_) + "\n");
}

void TerminalFrontEnd::AddHit(const Hit& hit) { PrintHit(hit, nullptr); }

void TerminalFrontEnd::AddHitWithLine(const Hit& hit, const HitLine& line) { PrintHit(hit, &line); }

void TerminalFrontEnd::PassBlock(const ScannedBlock& block, int64_t lineStart) {
  printer_.PassBlock(block, lineStart);
}

void TerminalFrontEnd::PrintHit(const Hit& hit, const HitLine* line) {
  foundAny_ = true;
  if (out_.failed())
    return;  // the search is stopping
  EraseStatus();
  if (!printer_.Print(hit, line) && !out_.failed())
    ReportChangedLine(hit.fullPath, hit.lineNumber);
  CheckOutput();
}

namespace {

// The printer of a scanner thread: the same text, into the text of the
// file's hits. With the count format, which prints each file's count once
// its hits have all come, each hit is one line feed in the text and the
// walk's thread counts them.
class ThreadHitPrinter : public HitTextPrinter {
 public:
  ThreadHitPrinter(HitFormat format, bool convert, bool showEncoding, PrintedText* text)
      : counts_(format == HitFormat::Count),
        out_(text),
        printer_(format, convert, &out_, showEncoding) {}

  bool Print(const Hit& hit, const HitLine* line) override {
    if (!counts_)
      return printer_.Print(hit, line);
    out_.Put('\n');
    out_.EndLine();
    return true;
  }
  void PassBlock(const ScannedBlock& block, int64_t lineStart) override {
    printer_.PassBlock(block, lineStart);
  }

 private:
  bool counts_;
  CheckedOutput out_;
  HitPrinter printer_;
};

}  // namespace

HitTextPrinter* TerminalFrontEnd::NewThreadPrinter(PrintedText* text) {
  return new ThreadHitPrinter(options_.format, convert_, options_.showEncoding, text);
}

void TerminalFrontEnd::AddPrintedHits(const char* path, const std::string& text,
                                      int64_t changedLine) {
  foundAny_ = foundAny_ || !text.empty();
  if (out_.failed())
    return;
  EraseStatus();
  if (options_.format == HitFormat::Count) {
    printer_.Count(path, static_cast<int64_t>(text.size()));
  } else {
    out_.Write(text);
    out_.EndLine();
  }
  if (changedLine >= 0 && !out_.failed())
    ReportChangedLine(path, changedLine);
  CheckOutput();
}

// Said once for each file: its text printed for a line is not what matched.
void TerminalFrontEnd::ReportChangedLine(const char* path, int64_t lineNumber) {
  lineChanged_ = true;
  if (changedPath_ == path)
    return;
  changedPath_ = path;
  EraseStatus();
  WriteError("kestrine-grep: " + EscapedForTerminal(path, convert_) +
             ": the file changed during the search; the text printed for line " +
             std::to_string(lineNumber) + " is not the line that matched\n");
}

// At the first failed write the search stops, and says why once.
void TerminalFrontEnd::CheckOutput() {
  if (!out_.failed() || outputFailureShown_)
    return;
  outputFailureShown_ = true;
  run_.StopRequested.store(1, std::memory_order_relaxed);
  EraseStatus();
  std::string message = "kestrine-grep: cannot write to standard output";
  if (out_.error() != 0)
    message += std::string(": ") + std::strerror(out_.error());
  WriteError(message + "\n");
}

void TerminalFrontEnd::ShowSearchStatus(const char* path) {
  if (!showStatus_)
    return;
  // One column is left free: a line that fills the terminal may wrap.
  const int columns = TerminalColumns();
  const size_t width = columns > 1 ? static_cast<size_t>(columns - 1) : 79;
  std::string escaped;
  const int shownColumns = static_cast<int>(AppendEscapedName(path, width, &escaped));
  const std::string shown = ForTerminal(escaped);
  std::string line = "\r" + shown;
  if (shownColumns < statusColumns_)
    line += std::string(statusColumns_ - shownColumns, ' ') + "\r" + shown;
  statusColumns_ = shownColumns;
  WriteStatusLine(line, shownColumns);
}

void TerminalFrontEnd::PrintMessage(const char* text) {
  EraseStatus();
  WriteError("kestrine-grep: " + ForTerminal(text) + "\n");
}

std::string TerminalFrontEnd::ForTerminal(const std::string& shiftJis) const {
  return convert_ ? ShiftJisToTerminal(shiftJis) : shiftJis;
}

void TerminalFrontEnd::EraseStatus() {
  if (statusColumns_ == 0)
    return;
  WriteStatusLine("\r" + std::string(statusColumns_, ' ') + "\r", 0);
  statusColumns_ = 0;
}
