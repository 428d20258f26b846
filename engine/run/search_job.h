#pragma once

#include "platform/buffer_sizes.h"
#include "scan/hit_sink.h"
#include "run/scan_pool.h"
#include "text/search_options.h"

// The three input fields of a search.
enum class SearchField { Location, FileTypes, Strings };

// What the search job needs of the window that runs it. In the program each
// operation is a synchronous request to the form on the UI thread; the
// command line and the tests bind it otherwise. As a HitSink it receives the
// hits of the whole run.
struct SearchFrontEnd : HitSink {
  // Copies the field's text, NUL-terminated, into buffer of capacity bytes.
  // false, with buffer empty, when the text does not fit: a cut text would
  // search and store another text than the one typed.
  virtual bool ReadField(SearchField field, char* buffer, int capacity) = 0;
  virtual void Warn(const char* text) = 0;
  virtual void Error(const char* text) = 0;
  virtual void Inform(const char* text) = 0;
  virtual SearchOptions ReadOptions() = 0;
  // Whether UTF-8 and UTF-16 files are told from Shift-JIS ones by their
  // first bytes; else every file is read as Shift-JIS.
  virtual bool DetectsFileEncodings() { return true; }
  // The encoding that every file is read in when they are not told apart.
  virtual FileEncoding FixedFileEncoding() { return FileEncoding::ShiftJis; }
  // The saves return a negative value when the setting cannot be stored.
  virtual int SaveTarget() = 0;
  virtual int SavePatternHistory() = 0;
  virtual int SaveStringHistory() = 0;
  virtual int SaveMode(SearchOptions options) = 0;
  // Refills both history lists, the strings first, from what was saved.
  virtual void ReloadHistories() = 0;
  virtual void ClearPreview() = 0;
  virtual void ClearResults() = 0;
  virtual void SelectFirstResult() = 0;
  virtual void ClearStatus() = 0;
  // Shows AccessLogText and returns when the user has closed it.
  virtual void ShowAccessLog() = 0;
  // The job's last act: 1 after a setting could not be saved, else 0.
  virtual void NotifyEnd(int endCode) = 0;
  // The threads that scan the files; with 1 the job's own thread scans.
  virtual int ScanThreads() { return DefaultScanThreads(); }

 protected:
  ~SearchFrontEnd() = default;
};

// One search from the field texts to the hits: validates and saves the
// input, walks every location and tells the user the outcome, always
// ending with NotifyEnd.
void RunSearchJob(SearchFrontEnd& frontEnd);
