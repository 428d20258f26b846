#pragma once

#include <string>
#include <vector>

#include "scan/hit_sink.h"
#include "scan/line_selection.h"
#include "scan/search_run.h"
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
  // The encoding that every file is read in when they are not told apart.
  FileEncoding fixedEncoding = FileEncoding::ShiftJis;
  // The threads that scan the files: 1 scans on the job's own thread, 0
  // means DefaultScanThreads().
  int threads = 0;
  // The lines of each file given to the observer; by default those that
  // match.
  LineSelection selection;
  // The places that stand for standard input, by their index in places:
  // each is read in its turn as one file named by its text.
  std::vector<size_t> standardInputPlaces;
};

// How a search ended.
struct SearchOutcome {
  // false when the strings could not be prepared: memory ran out, or the
  // request held no string or more than kMaxSearchStrings. Nothing was
  // searched then.
  bool searched = false;
  bool foundAny = false;      // a line matched
  bool accessFailed = false;  // the AccessLog holds an entry
  // Memory ran out during the walk: the search ended there as at a stop,
  // with what was given out before.
  bool memoryRanOut = false;
};

// What a search tells its asker, on the search's thread. As a HitSink it
// receives the hits and the status of the whole run.
struct SearchObserver : HitSink {
  // The strings are prepared and the walk begins; no hit came before.
  virtual void SearchStarts() {}
  // The search's last act, after a stop too. The run's AccessLog stays as
  // the search left it until the next one starts.
  virtual void SearchEnds(const SearchOutcome& outcome) = 0;

 protected:
  ~SearchObserver() = default;
};

// One search: prepares the strings once, empties run's FoundAny and
// AccessLog, normalises and walks every place in turn, and ends with
// SearchEnds. The search's state is run's, whose sink is observer during
// the walk; a stop that run holds already ends the walk at once.
void RunSearchJob(const SearchRequest& request, SearchObserver& observer, SearchRun& run);

// The words for a search's end, as the window and kestrine-grep show them.
constexpr char kNothingFound[] = "検索文字に一致する行はありません。";
constexpr char kNoMemory[] = "メモリが不足しています。";
