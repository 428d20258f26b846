#pragma once

#include <string>

#include "checked_output.h"
#include "grep_options.h"
#include "hit_printer.h"
#include "run/search_job.h"

// What a search tells a terminal: hits go to standard output, the access
// log, the messages and the status line to standard error; on a terminal
// each hit shows as it is printed. Names and paths are printed escaped
// (escaped_name.h); a failed write to standard output stops the search of
// run.
class TerminalFrontEnd : public SearchObserver {
 public:
  // settings.convert tells whether Shift-JIS output, paths and messages
  // included, is converted for the terminal; settings.selected is set.
  TerminalFrontEnd(SearchRun& run, const PrintSettings& settings);

  // Writes out what standard output still buffers; call after the search.
  void Finish();

  // grep's convention: 0 a line was selected, 1 none was, 2 refused or
  // failed; 0 for -q once a line was selected, whatever failed.
  int ExitStatus() const;

  void SearchEnds(const SearchOutcome& outcome) override;

  void AddHit(const Hit& hit) override;
  void AddHitWithLine(const Hit& hit, const HitLine& line) override;
  void PassBlock(const ScannedBlock& block, int64_t lineStart) override;
  void PassLine(const Hit& hit, const HitLine& line) override;
  void EndFile(const ScannedFile& file) override;
  void ShowSearchStatus(const char* path) override;
  // The scanner threads print the hits of their files.
  HitTextPrinter* NewThreadPrinter(PrintedText* text) override;
  void AddPrintedHits(const char* path, const std::string& text, int64_t changedLine) override;

 private:
  // line is null when the scanner gave no view of the hit's line.
  void PrintHit(const Hit& hit, const HitLine* line);
  void ReportChangedLine(const char* path, int64_t lineNumber);
  void CheckOutput();
  void PrintAccessLog();
  void PrintMessage(const std::string& text);
  void EraseStatus();

  SearchRun& run_;
  const PrintSettings& settings_;
  bool convert_;
  bool showStatus_;
  int statusColumns_ = 0;
  bool refused_ = false;
  bool memoryRanOut_ = false;
  bool accessFailed_ = false;
  bool lineChanged_ = false;
  bool outputFailureShown_ = false;
  // A group of lines with their context was written; the separator that
  // the threads write before each file's first group goes before the
  // groups that come after one.
  bool groupsWritten_ = false;
  std::string groupSeparator_;  // empty without context

  CheckedOutput out_;
  HitPrinter printer_;
  std::string changedPath_;  // the last file whose changed line was reported
};
