#pragma once

#include <functional>
#include <string>
#include <vector>

#include "recording_sink.h"
#include "run/search_job.h"

// An observer that records, in order, what a search tells it: "start",
// "hit", and its end with the outcome, such as "end:searched found logged".
class RecordingObserver : public SearchObserver {
 public:
  std::vector<std::string> events;
  std::vector<RecordedHit> hits;
  std::vector<std::string> statuses;
  std::function<void(const RecordedHit&)> onHit;

  void SearchStarts() override { events.push_back("start"); }
  void SearchEnds(const SearchOutcome& outcome) override {
    events.push_back(std::string(outcome.searched ? "end:searched" : "end:not searched") +
                     (outcome.foundAny ? " found" : "") + (outcome.accessFailed ? " logged" : ""));
  }
  void AddHit(const Hit& hit) override {
    hits.push_back({hit.displayName, hit.lineNumber, hit.fullPath, hit.previewOffset});
    events.push_back("hit");
    if (onHit)
      onHit(hits.back());
  }
  void ShowSearchStatus(const char* path) override { statuses.emplace_back(path); }
};

// A search for strings in places, of every file type.
inline SearchRequest RequestFor(std::vector<std::string> places, std::vector<std::string> strings) {
  SearchRequest request;
  request.places = std::move(places);
  request.strings = std::move(strings);
  request.types = {"*"};
  return request;
}
