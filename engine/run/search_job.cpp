#include "run/search_job.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "input/location.h"
#include "platform/files.h"
#include "run/file_scans.h"
#include "run/walk.h"
#include "scan/scanner.h"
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
                     job.strings.data(), job.kindMaps.data(), request.detectsEncodings,
                     request.fixedEncoding))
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

bool IsStandardInputPlace(const SearchRequest& request, size_t index) {
  const std::vector<size_t>& places = request.standardInputPlaces;
  return std::find(places.begin(), places.end(), index) != places.end();
}

// Standard input on this thread, after the files before it. The pool's
// threads wait meanwhile, and their end sets FoundAny by what they gave:
// whether the input held a hit is kept apart. True when it did.
bool ScanStandardInputPlace(const Job& job, SearchRun& run, FileScans& files, const char* name) {
  files.GivePending();
  if (run.IsStopRequested())
    return false;
  const int foundBefore = run.FoundAny.exchange(0, std::memory_order_relaxed);
  ScanStandardInput(job.scanner, name, run);
  const bool found = run.FoundAny.load(std::memory_order_relaxed) != 0;
  run.FoundAny.store(foundBefore != 0 || found ? 1 : 0, std::memory_order_relaxed);
  return found;
}

// Normalises and walks every place in order, their files scanned on one
// pool for the whole run, or on this thread. A place that cannot be
// normalised is logged as it stands, after what the files before it
// reported, even when they reported a stop; after a stop the walk returns
// at once, but the places are still normalised. True when standard input
// held a hit.
bool WalkPlaces(const SearchRequest& request, Job& job, SearchRun& run, FileScans& files) {
  bool inputFound = false;
  for (size_t index = 0; index < request.places.size(); ++index) {
    const std::string& place = request.places[index];
    if (IsStandardInputPlace(request, index)) {
      inputFound = ScanStandardInputPlace(job, run, files, place.c_str()) || inputFound;
      continue;
    }
    SetLastErrorValue(0);
    if (NormalizeLocation(place.c_str(), job.normalizedPath) < 0) {
      // A place is no less there for the memory that listing its folders
      // wanted.
      if (GetLastErrorValue() == kErrorNotEnoughMemory)
        throw std::bad_alloc();
      files.GivePending();
      run.log.Append(place.c_str());
      continue;
    }
    WalkLocation(request.options, job.normalizedPath, static_cast<int>(job.types.size()),
                 job.types.data(), files);
  }
  return inputFound;
}

// Memory that runs out on this thread, in the walk or in giving out what the
// files reported, stops the search there; the pool still ends in order.
// True when standard input held a hit.
bool SearchPlaces(const SearchRequest& request, Job& job, SearchObserver& observer,
                  SearchRun& run) {
  HitSink* const previousSink = run.sink;
  run.sink = &observer;
  FileScans files(job.scanner, run, request.threads != 0 ? request.threads : DefaultScanThreads());
  bool inputFound = false;
  try {
    inputFound = WalkPlaces(request, job, run, files);
  } catch (const std::bad_alloc&) {
    run.NoteNoMemory();
  }
  files.Finish();
  run.sink = previousSink;
  return inputFound;
}

SearchOutcome Search(const SearchRequest& request, Job& job, SearchObserver& observer,
                     SearchRun& run) {
  if (!PrepareStrings(request, job))
    return {};
  observer.SearchStarts();
  run.FoundAny.store(0, std::memory_order_relaxed);
  run.MemoryRanOut.store(0, std::memory_order_relaxed);
  run.log.Clear();
  const bool inputFound = SearchPlaces(request, job, observer, run);
  return {true, inputFound || run.FoundAny.load(std::memory_order_relaxed) != 0, !run.log.IsEmpty(),
          run.RanOutOfMemory()};
}

}  // namespace

void RunSearchJob(const SearchRequest& request, SearchObserver& observer, SearchRun& run) {
  Job job;
  job.strings = TextsOf(request.strings);
  job.types = TextsOf(request.types);
  const SearchOutcome outcome = Search(request, job, observer, run);
  ReleaseJob(job);
  observer.SearchEnds(outcome);
}
