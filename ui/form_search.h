#pragma once

#include "input/search_fields.h"
#include "scan/hit_sink.h"
#include "scan/search_run.h"
#include "text/search_options.h"

// What a search needs of the main search form. In the program each
// operation is a synchronous request to the form on the UI thread; the
// tests bind it otherwise.
struct SearchForm {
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
  virtual bool DetectsFileEncodings() = 0;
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
  // Shows the entries of log and returns when the user has closed it.
  virtual void ShowAccessLog(const AccessLog& log) = 0;
  // The search's last act: 1 after a setting could not be saved, else 0.
  virtual void NotifyEnd(int endCode) = 0;
  // The hits and the status as the scanners report them (HitSink).
  virtual void AddHit(const Hit& hit) = 0;
  virtual void ShowSearchStatus(const char* path) = 0;

 protected:
  ~SearchForm() = default;
};

// One search from the form's fields to its results: reads, checks and
// splits the three fields, saves them and the options, runs the search and
// tells the user its outcome, always ending with NotifyEnd.
// The search's state is run's.
void RunFormSearchJob(SearchForm& form, SearchRun& run);
