/*
 * Keeps matches in a sorted list and releases them leftmost first, dropping those that overlap one
 * already released.
 */
#include "scan/line_matcher.h"

#include <algorithm>

void MatchOrder::Reset(int64_t start) {
  held_.clear();
  givenEnd_ = start;
}

void MatchOrder::Add(const MatchSpan& span) {
  if (span.start < givenEnd_)
    return;
  const auto place = std::find_if(held_.begin(), held_.end(), [&span](const MatchSpan& other) {
    return span.start < other.start || (span.start == other.start && span.end > other.end);
  });
  held_.insert(place, span);
}

void MatchOrder::Settle(int64_t undecided, std::vector<MatchSpan>* found) {
  while (!held_.empty() && held_.front().start < undecided) {
    const MatchSpan first = held_.front();
    found->push_back(first);
    givenEnd_ = first.end;
    // After [3,7) is given out, a held [5,9) goes because 5 < 7, while [7,8) stays.
    held_.erase(std::remove_if(held_.begin(), held_.end(),
                               [this](const MatchSpan& span) { return span.start < givenEnd_; }),
                held_.end());
  }
}

int64_t MatchOrder::Decided(int64_t undecided) const {
  const int64_t held = held_.empty() ? undecided : std::min(undecided, held_.front().start);
  // A match given out may reach past undecided; nothing inside it can match again.
  return std::max(held, givenEnd_);
}
