/*
 * Plays the search form for a test, which sets the field texts, options and failing save, runs the
 * search and then compares events with the sequence it expects. Reading a field, asking about
 * encodings and showing the search status leave no event. A hit goes to both lists: its data to
 * hits, and a bare "hit" to events to mark its place among the other operations.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "access_log_entries.h"
#include "form_search.h"
#include "recording_sink.h"
#include "scan/access_log.h"

// A form that supplies the three field texts and records, in order, every
// operation the search asks of it.
class RecordingForm : public SearchForm {
 public:
  std::string location, fileTypes = "*", strings;
  SearchOptions options = MODE_SUBFOLDERS;
  bool detectsEncodings = true;
  // The save that fails: "target", "patterns", "strings" or "mode".
  std::string failingSave;

  std::vector<std::string> events;
  std::vector<RecordedHit> hits;
  // Called after the hit is recorded, if set. Its argument refers into hits, so it holds only
  // until the next hit is added.
  std::function<void(const RecordedHit&)> onHit;

  bool ReadField(SearchField field, char* buffer, int capacity) override {
    const std::string& text = field == SearchField::Location    ? location
                              : field == SearchField::FileTypes ? fileTypes
                                                                : strings;
    buffer[0] = '\0';
    // The NUL needs room too: with a capacity of 4, "abc" fits and "abcd" does not. A text that is
    // too long leaves the buffer as an empty string.
    if (text.size() >= static_cast<size_t>(capacity))
      return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return true;
  }
  void Warn(const char* text) override { events.push_back(std::string("warn:") + text); }
  void Error(const char* text) override { events.push_back(std::string("error:") + text); }
  void Inform(const char* text) override { events.push_back(std::string("inform:") + text); }
  SearchOptions ReadOptions() override {
    events.push_back("options");
    return options;
  }
  bool DetectsFileEncodings() override { return detectsEncodings; }
  int SaveTarget() override { return Save("target"); }
  int SavePatternHistory() override { return Save("patterns"); }
  int SaveStringHistory() override { return Save("strings"); }
  // The number follows the name directly, so options of 5 give "save:mode5".
  int SaveMode(SearchOptions saved) override { return Save("mode", std::to_string(saved)); }
  void ReloadHistories() override { events.push_back("reload"); }
  void ClearPreview() override { events.push_back("clear-preview"); }
  void ClearResults() override { events.push_back("clear-results"); }
  void SelectFirstResult() override { events.push_back("select-first"); }
  void ClearStatus() override { events.push_back("clear-status"); }
  void ShowAccessLog(const AccessLog& log) override {
    events.push_back("access-log:" + LogText(log));
  }
  void NotifyEnd(int endCode) override { events.push_back("end:" + std::to_string(endCode)); }

  void AddHit(const Hit& hit) override {
    hits.push_back({hit.displayName, hit.lineNumber, hit.fullPath, hit.previewOffset});
    events.push_back("hit");
    if (onHit)
      onHit(hits.back());
  }
  void ShowSearchStatus(const char* /*path*/) override {}

 private:
  // Records the save even when it is to fail. Only the name is compared with failingSave, not the
  // value, and an empty failingSave lets every save succeed.
  int Save(const std::string& what, const std::string& value = "") {
    events.push_back("save:" + what + value);
    return what == failingSave ? -1 : 0;
  }
};
