#include "run/search_job.h"

#include <algorithm>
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
  if (!PrepareSearch(&job.scanner, request.options, static_cast<int>(job.strings.size()),
                     job.strings.data(), job.kindMaps.data(), request.detectsEncodings))
    return false;
  SelectLines(&job.scanner, request.selection);
  return true;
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

bool IsStandardInputPlace(const SearchRequest& request, size_t index) {
  const std::vector<size_t>& places = request.standardInputPlaces;
  return std::find(places.begin(), places.end(), index) != places.end();
}

// Standard input on this thread, after the files before it. The pool's
// threads wait meanwhile, and their end sets FoundAny by what they gave:
// whether the input held a hit is kept apart. True when it did.
bool ScanStandardInputPlace(const Job& job, ScanPool* pool, const char* name) {
  if (pool != nullptr)
    GivePending(pool);
  if (IsStopRequested())
    return false;
  const int foundBefore = FoundAny.exchange(0, std::memory_order_relaxed);
  ScanStandardInput(job.scanner, name);
  const bool found = FoundAny.load(std::memory_order_relaxed) != 0;
  FoundAny.store(foundBefore != 0 || found ? 1 : 0, std::memory_order_relaxed);
  return found;
}

// Normalises and walks every place in order, their files scanned on one
// pool for the whole run, or on this thread. A place that cannot be
// normalised is logged as it stands, after what the files before it
// reported, even when they reported a stop; after a stop the walk returns
// at once, but the places are still normalised. True when standard input
// held a hit.
bool SearchPlaces(const SearchRequest& request, Job& job, SearchObserver& observer) {
  HitSink* const previousSink = ActiveHitSink;
  ActiveHitSink = &observer;
  const int threads = request.threads != 0 ? request.threads : DefaultScanThreads();
  ScanPool* const pool =
      threads > 1 ? StartScanPool(threads, ScanFileOfSearch, &job.scanner) : nullptr;
  bool inputFound = false;
  for (size_t index = 0; index < request.places.size(); ++index) {
    const std::string& place = request.places[index];
    if (IsStandardInputPlace(request, index)) {
      inputFound = ScanStandardInputPlace(job, pool, place.c_str()) || inputFound;
      continue;
    }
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
  return inputFound;
}

SearchOutcome Search(const SearchRequest& request, Job& job, SearchObserver& observer) {
  if (!PrepareStrings(request, job))
    return {};
  observer.SearchStarts();
  FoundAny.store(0, std::memory_order_relaxed);
  ResetAccessLog();
  const bool inputFound = SearchPlaces(request, job, observer);
  return {true, inputFound || FoundAny.load(std::memory_order_relaxed) != 0,
          AccessLogText[0] != '\0'};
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
