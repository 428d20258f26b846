#include "run/search_job.h"

#include <cstdlib>

#include "input/location.h"
#include "run/scan_pool.h"
#include "run/walk.h"
#include "scan/access_log.h"
#include "scan/scanner.h"
#include "scan/search_state.h"
#include "text/shift_jis.h"

namespace {

// The working record of one run: the request's texts as the walk and the
// scanners take them.
struct Job {
  std::vector<const char*> strings;
  std::vector<const char*> types;
  std::vector<char*> kindMaps;
  PreparedSearch scanner;  // the strings as every file of the run is scanned for them
  char normalizedPath[kPathBufferSize];
};

std::vector<const char*> TextsOf(const std::vector<std::string>& texts) {
  std::vector<const char*> pointers;
  for (const std::string& text : texts)
    pointers.push_back(text.c_str());
  return pointers;
}

// The KindMaps of the strings and the scanner prepared from them, once for
// the whole run; false when memory runs out or the strings are not 1 to
// kMaxSearchStrings.
bool PrepareStrings(const SearchRequest& request, Job& job) {
  if (job.strings.empty() || job.strings.size() > static_cast<size_t>(kMaxSearchStrings))
    return false;
  for (const char* string : job.strings) {
    job.kindMaps.push_back(NewKindMap(string));
    if (job.kindMaps.back() == nullptr)
      return false;
  }
  return PrepareSearch(&job.scanner, request.options, static_cast<int>(job.strings.size()),
                       job.strings.data(), job.kindMaps.data(), request.detectsEncodings);
}

void ReleaseJob(Job& job) {
  ReleasePreparedSearch(&job.scanner);
  for (char* map : job.kindMaps)
    std::free(map);
  job.kindMaps.clear();
}

// Scans one file of the search on a scanner thread.
void ScanFileOfSearch(const void* search, const char* path) {
  ScanFile(*static_cast<const PreparedSearch*>(search), path);
}

// Normalises and walks every place in order, their files scanned on one
// pool for the whole run, or on this thread. A place that cannot be
// normalised is logged as it stands, after what the files before it
// reported, even when they reported a stop; after a stop the walk returns
// at once, but the places are still normalised.
void SearchPlaces(const SearchRequest& request, Job& job, SearchObserver& observer) {
  HitSink* const previousSink = ActiveHitSink;
  ActiveHitSink = &observer;
  const int threads = request.threads != 0 ? request.threads : DefaultScanThreads();
  ScanPool* const pool =
      threads > 1 ? StartScanPool(threads, ScanFileOfSearch, &job.scanner) : nullptr;
  for (const std::string& place : request.places) {
    if (NormalizeLocation(place.c_str(), job.normalizedPath) < 0) {
      if (pool != nullptr)
        GivePending(pool);
      AppendAccessLog(place.c_str());
      continue;
    }
    WalkLocation(request.options, job.normalizedPath, static_cast<int>(job.types.size()),
                 job.types.data(), job.scanner, pool);
  }
  if (pool != nullptr)
    FinishScanPool(pool);
  ActiveHitSink = previousSink;
}

SearchOutcome Search(const SearchRequest& request, Job& job, SearchObserver& observer) {
  if (!PrepareStrings(request, job))
    return {};
  observer.SearchStarts();
  FoundAny.store(0, std::memory_order_relaxed);
  ResetAccessLog();
  SearchPlaces(request, job, observer);
  return {true, FoundAny.load(std::memory_order_relaxed) != 0, AccessLogText[0] != '\0'};
}

// The front end's search, until the form and the terminal make their
// requests themselves.
constexpr char kCannotSaveTarget[] = "検索場所を保存できません。";
constexpr char kCannotSavePatterns[] = "ファイルの種類を保存できません。";
constexpr char kCannotSaveStrings[] = "検索文字列を保存できません。";
constexpr char kCannotSaveMode[] = "検索オプションを保存できません。";

// Reads one field and splits it; false after its warning.
bool ReadAndSplit(SearchFrontEnd& form, SearchField field, std::vector<std::string>* tokens) {
  std::vector<char> text(static_cast<size_t>(FieldTextSize(field)));
  if (!form.ReadField(field, text.data(), static_cast<int>(text.size()))) {
    form.Warn(FieldTooLongWarning(field));
    return false;
  }
  const char* const warning = SplitField(field, text.data(), tokens);
  if (warning != nullptr) {
    form.Warn(warning);
    return false;
  }
  return true;
}

// The fields in the order of the form; false after the warning of the
// first that is refused.
bool ReadFields(SearchFrontEnd& form, SearchRequest& request) {
  return ReadAndSplit(form, SearchField::Location, &request.places) &&
         ReadAndSplit(form, SearchField::FileTypes, &request.types) &&
         ReadAndSplit(form, SearchField::Strings, &request.strings);
}

// Stores the fields and the options, each only after the one before it;
// false after the error of the first that fails.
bool SaveSettings(SearchFrontEnd& form, SearchOptions options) {
  if (form.SaveTarget() < 0) {
    form.Error(kCannotSaveTarget);
    return false;
  }
  if (form.SavePatternHistory() < 0) {
    form.Error(kCannotSavePatterns);
    return false;
  }
  if (form.SaveStringHistory() < 0) {
    form.Error(kCannotSaveStrings);
    return false;
  }
  if (form.SaveMode(options) < 0) {
    form.Error(kCannotSaveMode);
    return false;
  }
  return true;
}

// The search seen from the form: the old results go when the walk begins;
// at the end the histories, the first row, the access log, and the word
// that nothing was found, in this order.
class FrontEndObserver : public SearchObserver {
 public:
  explicit FrontEndObserver(SearchFrontEnd& form) : form_(form) {}

  void AddHit(const Hit& hit) override { form_.AddHit(hit); }
  void ShowSearchStatus(const char* path) override { form_.ShowSearchStatus(path); }
  void AddHitWithLine(const Hit& hit, const HitLine& line) override {
    form_.AddHitWithLine(hit, line);
  }
  void PassBlock(const ScannedBlock& block, int64_t lineStart) override {
    form_.PassBlock(block, lineStart);
  }
  HitTextPrinter* NewThreadPrinter(PrintedText* text) override {
    return form_.NewThreadPrinter(text);
  }
  void AddPrintedHits(const char* path, const std::string& text, int64_t changedLine) override {
    form_.AddPrintedHits(path, text, changedLine);
  }
  void SearchStarts() override {
    form_.ClearPreview();
    form_.ClearResults();
  }
  void SearchEnds(const SearchOutcome& outcome) override {
    if (!outcome.searched) {
      form_.Error(kNoMemory);
      return;
    }
    form_.ReloadHistories();
    if (outcome.foundAny)
      form_.SelectFirstResult();
    if (outcome.accessFailed)
      form_.ShowAccessLog();
    form_.ClearStatus();
    if (!outcome.foundAny)
      form_.Inform(kNothingFound);
  }

 private:
  SearchFrontEnd& form_;
};

// The run up to its end code: 1 when a setting could not be saved, else 0.
int Search(SearchFrontEnd& form) {
  SearchRequest request;
  if (!ReadFields(form, request))
    return 0;
  request.options = form.ReadOptions();
  request.detectsEncodings = form.DetectsFileEncodings();
  if (!SaveSettings(form, request.options))
    return 1;
  request.threads = form.ScanThreads();
  FrontEndObserver observer(form);
  RunSearchJob(request, observer);
  return 0;
}

}  // namespace

void RunSearchJob(const SearchRequest& request, SearchObserver& observer) {
  Job job;
  job.strings = TextsOf(request.strings);
  job.types = TextsOf(request.types);
  const SearchOutcome outcome = Search(request, job, observer);
  ReleaseJob(job);
  observer.SearchEnds(outcome);
}

void RunSearchJob(SearchFrontEnd& frontEnd) { frontEnd.NotifyEnd(Search(frontEnd)); }
