#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "grep_options.h"
#include "search_job.h"

// The search job's front end for a terminal: the fields come from the
// command line, hits go to standard output, messages, the access log and
// the status line to standard error. Nothing is stored.
class TerminalFrontEnd : public SearchFrontEnd {
 public:
  // locationText is the composed location field; it, strings and types are
  // Shift-JIS already. With convert set, Shift-JIS output, paths included,
  // is converted for the terminal.
  TerminalFrontEnd(const GrepOptions& options, std::string locationText, std::string strings,
                   std::string types, bool convert);

  // grep's convention: 0 a line matched, 1 none did, 2 refused or failed.
  int ExitStatus() const;

  void ReadField(SearchField field, char* buffer, int capacity) override;
  void Warn(const char* text) override;
  void Error(const char* text) override;
  void Inform(const char* text) override;
  SearchOptions ReadOptions() override;
  int SaveTarget() override { return 0; }
  int SavePatternHistory() override { return 0; }
  int SaveStringHistory() override { return 0; }
  int SaveMode(SearchOptions) override { return 0; }
  void ReloadHistories() override;
  void ClearPreview() override {}
  void ClearResults() override {}
  void SelectFirstResult() override {}
  void ClearStatus() override;
  void ShowAccessLog() override;
  void NotifyEnd(int) override {}

  void AddHit(const Hit& hit) override;
  void ShowSearchStatus(const char* path) override;

 private:
  struct PendingHit {
    int64_t lineNumber;
    int64_t previewOffset;
  };

  // Prints the grep lines of the file just scanned: only after its scan,
  // since the scanner holds the file open exclusively.
  void FlushPendingHits();
  void PrintMessage(const char* text);
  std::string ForTerminal(const std::string& shiftJis) const;
  void EraseStatus();

  const GrepOptions& options_;
  std::string fields_[3];
  bool convert_;
  bool showStatus_;
  size_t statusLength_ = 0;
  bool refused_ = false;
  bool foundAny_ = false;
  bool accessFailed_ = false;
  std::string pendingPath_;
  std::vector<PendingHit> pendingHits_;
};
