/*
 * Builds a kind map for each string and then one prepared search from them; a failed step leaves
 * prepared_ false, so search() gives nullptr.
 */
#include "span_search.h"

#include <cstdlib>

#include "text/shift_jis.h"

SpanSearch::SpanSearch(const SearchRequest& request) {
  for (const std::string& string : request.strings) {
    // Borrowed from request, whose strings must stay unchanged while in use.
    strings_.push_back(string.c_str());
    kindMaps_.push_back(NewKindMap(string.c_str()));
    if (kindMaps_.back() == nullptr)
      return;
  }
  prepared_ = PrepareSearch(&search_, request.options, static_cast<int>(strings_.size()),
                            strings_.data(), const_cast<const char* const*>(kindMaps_.data()),
                            request.detectsEncodings, request.fixedEncoding);
  if (prepared_)
    SelectLines(&search_, request.selection);
}

SpanSearch::~SpanSearch() {
  ReleasePreparedSearch(&search_);
  for (char* map : kindMaps_)
    std::free(map);
}
