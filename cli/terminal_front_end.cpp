#include "terminal_front_end.h"

#include <cstring>

#include "escaped_name.h"
#include "messages.h"
#include "terminal.h"

namespace {

void WriteError(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }

bool StartsWith(const std::string& text, const std::string& start) {
  return !start.empty() && text.compare(0, start.size(), start) == 0;
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(SearchRun& run, const PrintSettings& settings)
    : run_(run),
      settings_(settings),
      convert_(settings.convert),
      showStatus_(StandardErrorIsTerminal()),
      groupSeparator_(settings.PrintsContext() ? settings.GroupSeparator() : ""),
      out_(stdout, StandardOutputIsTerminal()),
      printer_(settings, &out_, &groupsWritten_) {}

void TerminalFrontEnd::Finish() {
  out_.Flush();
  CheckOutput();
}

int TerminalFrontEnd::ExitStatus() const {
  const bool selected = settings_.selected->load(std::memory_order_relaxed);
  if (settings_.format == HitFormat::Quiet && selected && !memoryRanOut_)
    return 0;
  if (refused_ || memoryRanOut_ || accessFailed_ || lineChanged_ || out_.failed())
    return 2;
  return selected ? 0 : 1;
}

// After the hits: what could not be accessed, then the word that memory
// ran out, which ended the search early. A search without a match says
// nothing, as grep.
void TerminalFrontEnd::SearchEnds(const SearchOutcome& outcome) {
  if (!outcome.searched) {
    refused_ = true;
    PrintMessage(InChosenLanguage(kNoMemory));
    return;
  }
  if (outcome.accessFailed)
    PrintAccessLog();
  EraseStatus();
  memoryRanOut_ = outcome.memoryRanOut;
  if (memoryRanOut_)
    PrintMessage(InChosenLanguage(kNoMemory));
}

void TerminalFrontEnd::PrintAccessLog() {
  accessFailed_ = true;
  EraseStatus();
  WriteError("kestrine-grep: " + Say(Message::AccessLogHeading, convert_) + "\n");
  for (const std::string& entry : run_.log.Entries())
    WriteError(EscapedForTerminal(entry.c_str(), convert_) + "\n");
}

void TerminalFrontEnd::AddHit(const Hit& hit) { PrintHit(hit, nullptr); }

void TerminalFrontEnd::AddHitWithLine(const Hit& hit, const HitLine& line) { PrintHit(hit, &line); }

void TerminalFrontEnd::PassBlock(const ScannedBlock& block, int64_t lineStart) {
  printer_.PassBlock(block, lineStart);
}

void TerminalFrontEnd::PassLine(const Hit& hit, const HitLine& line) {
  if (out_.failed())
    return;
  EraseStatus();
  if (!printer_.PassLine(hit, line) && !out_.failed())
    ReportChangedLine(hit.fullPath, hit.lineNumber);
  CheckOutput();
}

void TerminalFrontEnd::EndFile(const ScannedFile& file) {
  if (out_.failed())
    return;
  printer_.EndFile(file);
  CheckOutput();
}

void TerminalFrontEnd::PrintHit(const Hit& hit, const HitLine* line) {
  if (out_.failed())
    return;  // the search is stopping
  EraseStatus();
  if (!printer_.Print(hit, line) && !out_.failed())
    ReportChangedLine(hit.fullPath, hit.lineNumber);
  CheckOutput();
}

namespace {

// The printer of a scanner thread: the same text, into the text of the
// file's hits, which the walk's thread writes out in walk order.
class ThreadHitPrinter : public HitTextPrinter {
 public:
  ThreadHitPrinter(const PrintSettings& settings, PrintedText* text)
      : out_(text), printer_(settings, &out_) {}

  bool Print(const Hit& hit, const HitLine* line) override { return printer_.Print(hit, line); }
  void PassBlock(const ScannedBlock& block, int64_t lineStart) override {
    printer_.PassBlock(block, lineStart);
  }
  bool PassLine(const Hit& hit, const HitLine& line) override {
    return printer_.PassLine(hit, line);
  }
  void EndFile(const ScannedFile& file) override { printer_.EndFile(file); }

 private:
  CheckedOutput out_;
  HitPrinter printer_;
};

}  // namespace

HitTextPrinter* TerminalFrontEnd::NewThreadPrinter(PrintedText* text) {
  return new ThreadHitPrinter(settings_, text);
}

// A file's first group of lines with context comes after the separator,
// which goes only between groups.
void TerminalFrontEnd::AddPrintedHits(const char* path, const std::string& text,
                                      int64_t changedLine) {
  if (out_.failed())
    return;
  EraseStatus();
  size_t skipped = 0;
  if (StartsWith(text, groupSeparator_)) {
    skipped = groupsWritten_ ? 0 : groupSeparator_.size();
    groupsWritten_ = true;
  }
  out_.Write(text.data() + skipped, text.size() - skipped);
  out_.EndLine();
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
  WriteError("kestrine-grep: " +
             Say(Message::ChangedLine, convert_,
                 {EscapedForTerminal(path, convert_), std::to_string(lineNumber)}) +
             "\n");
}

// At the first failed write the search stops, and says why once.
void TerminalFrontEnd::CheckOutput() {
  if (!out_.failed() || outputFailureShown_)
    return;
  outputFailureShown_ = true;
  run_.StopRequested.store(1, std::memory_order_relaxed);
  EraseStatus();
  std::string message = "kestrine-grep: " + Say(Message::CannotWrite, convert_);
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
  const std::string shown = convert_ ? ShiftJisToTerminal(escaped) : escaped;
  std::string line = "\r" + shown;
  if (shownColumns < statusColumns_)
    line += std::string(statusColumns_ - shownColumns, ' ') + "\r" + shown;
  statusColumns_ = shownColumns;
  WriteStatusLine(line, shownColumns);
}

void TerminalFrontEnd::PrintMessage(const std::string& shiftJis) {
  EraseStatus();
  WriteError("kestrine-grep: " + (convert_ ? ShiftJisToTerminal(shiftJis) : shiftJis) + "\n");
}

// Costs nothing when no status is shown, so it can be called before any output. The closing CR
// leaves the cursor at the left, where the next text starts.
void TerminalFrontEnd::EraseStatus() {
  if (statusColumns_ == 0)
    return;
  WriteStatusLine("\r" + std::string(statusColumns_, ' ') + "\r", 0);
  statusColumns_ = 0;
}
