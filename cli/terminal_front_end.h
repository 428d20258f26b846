#pragma once

#include <string>

#include "checked_output.h"
#include "grep_options.h"
#include "hit_printer.h"
#include "run/search_job.h"

// The search job's front end for a terminal: the fields come from the
// command line, hits go to standard output, messages, the access log and
// the status line to standard error; on a terminal each hit shows as it is
// printed. Nothing is stored. Names and paths are printed escaped
// (escaped_name.h); a failed write to standard output stops the search.
class TerminalFrontEnd : public SearchFrontEnd {
 public:
  // locationText is the composed location field; it, strings and types are
  // Shift-JIS already. With convert set, Shift-JIS output, paths included,
  // is converted for the terminal.
  TerminalFrontEnd(const GrepOptions& options, std::string locationText, std::string strings,
                   std::string types, bool convert);

  // Writes out what standard output still buffers; call after the search.
  void Finish();

  // grep's convention: 0 a line matched, 1 none did, 2 refused or failed.
  int ExitStatus() const;

  bool ReadField(SearchField field, char* buffer, int capacity) override;
  void Warn(const char* text) override;
  void Error(const char* text) override;
  void Inform(const char* text) override;
  SearchOptions ReadOptions() override;
  bool DetectsFileEncodings() override;
  FileEncoding FixedFileEncoding() override;
  int SaveTarget() override { return 0; }
  int SavePatternHistory() override { return 0; }
  int SaveStringHistory() override { return 0; }
  int SaveMode(SearchOptions) override { return 0; }
  // The histories belong to the window; each hit is printed as it comes.
  void ReloadHistories() override {}
  void ClearPreview() override {}
  void ClearResults() override {}
  void SelectFirstResult() override {}
  void ClearStatus() override;
  void ShowAccessLog() override;
  void NotifyEnd(int) override {}
  int ScanThreads() override;

  void AddHit(const Hit& hit) override;
  void AddHitWithLine(const Hit& hit, const HitLine& line) override;
  void PassBlock(const ScannedBlock& block, int64_t lineStart) override;
  void ShowSearchStatus(const char* path) override;
  // The scanner threads print the hits of their files.
  HitTextPrinter* NewThreadPrinter(PrintedText* text) override;
  void AddPrintedHits(const char* path, const std::string& text, int64_t changedLine) override;

 private:
  // line is null when the scanner gave no view of the hit's line.
  void PrintHit(const Hit& hit, const HitLine* line);
  void ReportChangedLine(const char* path, int64_t lineNumber);
  void CheckOutput();
  void PrintMessage(const char* text);
  std::string ForTerminal(const std::string& shiftJis) const;
  void EraseStatus();

  const GrepOptions& options_;
  std::string fields_[3];
  bool convert_;
  bool showStatus_;
  int statusColumns_ = 0;
  bool refused_ = false;
  bool foundAny_ = false;
  bool accessFailed_ = false;
  bool lineChanged_ = false;
  bool outputFailureShown_ = false;

  CheckedOutput out_;
  HitPrinter printer_;
  std::string changedPath_;  // the last file whose changed line was reported
};
