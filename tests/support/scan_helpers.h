#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "recording_sink.h"
#include "scan/scanner.h"
#include "scan/search_run.h"
#include "text/shift_jis.h"

using ScanFunction = void (*)(SearchOptions, const char*, int, const char* const*,
                              const char* const*, const ScanReports&);

// The search strings of one scan with their KindMaps, as the search job
// prepares them.
class SearchStrings {
 public:
  explicit SearchStrings(std::vector<std::string> strings) : texts_(std::move(strings)) {
    for (const std::string& text : texts_) {
      pointers_.push_back(text.c_str());
      kindMaps_.push_back(NewKindMap(text.c_str()));
    }
  }
  ~SearchStrings() {
    for (const char* map : kindMaps_)
      std::free(const_cast<char*>(map));
  }
  SearchStrings(const SearchStrings&) = delete;
  SearchStrings& operator=(const SearchStrings&) = delete;

  int count() const { return static_cast<int>(texts_.size()); }
  const char* const* strings() const { return pointers_.data(); }
  const char* const* kindMaps() const { return kindMaps_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
  std::vector<const char*> kindMaps_;
};

// The scanner of a search for strings under options, prepared once as the
// search job prepares it.
class PreparedScanner {
 public:
  PreparedScanner(SearchOptions options, std::vector<std::string> strings,
                  bool detectsEncodings = true, FileEncoding fixedEncoding = FileEncoding::ShiftJis)
      : strings_(std::move(strings)) {
    prepared_ = PrepareSearch(&search_, options, strings_.count(), strings_.strings(),
                              strings_.kindMaps(), detectsEncodings, fixedEncoding);
  }
  ~PreparedScanner() { ReleasePreparedSearch(&search_); }
  PreparedScanner(const PreparedScanner&) = delete;
  PreparedScanner& operator=(const PreparedScanner&) = delete;

  bool prepared() const { return prepared_; }
  const PreparedSearch& search() const { return search_; }

 private:
  SearchStrings strings_;
  PreparedSearch search_;
  bool prepared_;
};

// Scans path for strings in a fresh run and returns the hits; the run's
// AccessLog goes to *logged when it is given.
inline std::vector<RecordedHit> ScanForHits(ScanFunction scan, SearchOptions options,
                                            const std::string& path,
                                            const std::vector<std::string>& strings,
                                            std::vector<std::string>* logged = nullptr) {
  RecordingSink sink;
  SearchRun run(&sink);
  SearchStrings search(strings);
  scan(options, path.c_str(), search.count(), search.strings(), search.kindMaps(), run);
  if (logged != nullptr)
    *logged = run.log.Entries();
  return sink.hits;
}

// The line numbers of the hits of one scan.
inline std::vector<int32_t> ScanForLines(ScanFunction scan, SearchOptions options,
                                         const std::string& path,
                                         const std::vector<std::string>& strings,
                                         std::vector<std::string>* logged = nullptr) {
  std::vector<int32_t> lines;
  for (const RecordedHit& hit : ScanForHits(scan, options, path, strings, logged))
    lines.push_back(static_cast<int32_t>(hit.lineNumber));  // the fixtures are short
  return lines;
}
