#pragma once

#include <vector>

#include "run/search_job.h"
#include "scan/scanner.h"

// The strings of a search prepared once more, as the job prepares them,
// for the spans of the lines that kestrine-grep marks or prints in parts.
class SpanSearch {
 public:
  explicit SpanSearch(const SearchRequest& request);
  ~SpanSearch();
  SpanSearch(const SpanSearch&) = delete;
  SpanSearch& operator=(const SpanSearch&) = delete;

  // nullptr when memory ran out.
  const PreparedSearch* search() const { return prepared_ ? &search_ : nullptr; }

 private:
  std::vector<const char*> strings_;
  std::vector<char*> kindMaps_;
  PreparedSearch search_;
  bool prepared_ = false;
};
