#pragma once

#include <string>
#include <vector>

#include "input/search_fields.h"
#include "run/scan_pool.h"
#include "scan/hit_sink.h"
#include "text/search_options.h"

// One search: what it looks for, where and how, as its asker has checked
// and split it (input/search_fields.h). The texts are Shift-JIS.
struct SearchRequest {
  // 1 to kMaxSearchStrings strings, their escapes applied.
  std::vector<std::string> strings;
  // The file-type patterns; a file is searched when its name matches one.
  std::vector<std::string> types;
  // Files and folders, searched in this order; one that cannot be
  // normalised goes to the AccessLog as it stands here.
  std::vector<std::string> places;
  SearchOptions options = MODE_SUBFOLDERS;
  // Whether UTF-8 and UTF-16 files are told from Shift-JIS ones by their
  // first bytes; else every file is read as Shift-JIS.
  bool detectsEncodings = true;
  // The threads that scan the files: 1 scans on the job's own thread, 0
  // means DefaultScanThreads().
  int threads = 0;
};

// How a search ended.
struct SearchOutcome {
  // false when the strings could not be prepared: memory ran out, or the
  // request held no string or more than kMaxSearchStrings. Nothing was
  // searched then.
  bool searched = false;
  bool foundAny = false;      // a line matched
  bool accessFailed = false;  // the AccessLog holds an entry
};

// What a search tells its asker, on the search's thread. As a HitSink it
// receives the hits and the status of the whole run.
struct SearchObserver : HitSink {
  // The strings are prepared and the walk begins; no hit came before.
  virtual void SearchStarts() {}
  // The search's last act, after a stop too. The AccessLog stays as the
  // search left it until the next one starts.
  virtual void SearchEnds(const SearchOutcome& outcome) = 0;

 protected:
  ~SearchObserver() = default;
};

// One search: prepares the strings once, empties FoundAny and the
// AccessLog, normalises and walks every place in turn, and ends with
// SearchEnds.
void RunSearchJob(const SearchRequest& request, SearchObserver& observer);

// The words for a search's end, as the window and kestrine-grep show them.
constexpr char kNothingFound[] = "検索文字に一致する行はありません。";
constexpr char kNoMemory[] = "メモリが不足しています。";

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
// input, runs the search of the request they make and tells the user the
// outcome, always ending with NotifyEnd.
void RunSearchJob(SearchFrontEnd& frontEnd);
