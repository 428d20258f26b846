#include "run/search_job.h"

#include <cstdlib>

#include "input/location.h"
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
  return PrepareSearch(&job.scanner, request.options, static_cast<int>(job.strings.size()),
                       job.strings.data(), job.kindMaps.data(), request.detectsEncodings,
                       request.fixedEncoding);
}

void ReleaseJob(Job& job) {
  ReleasePreparedSearch(&job.scanner);
  for (char* map : job.kindMaps)
    std::free(map);
  job.kindMaps.clear();
}

// Normalises and walks every place in order, their files scanned on one
// pool for the whole run, or on this thread. A place that cannot be
// normalised is logged as it stands, after what the files before it
// reported, even when they reported a stop; after a stop the walk returns
// at once, but the places are still normalised.
void SearchPlaces(const SearchRequest& request, Job& job, SearchObserver& observer,
                  SearchRun& run) {
  HitSink* const previousSink = run.sink;
  run.sink = &observer;
  FileScans files(job.scanner, run, request.threads != 0 ? request.threads : DefaultScanThreads());
  for (const std::string& place : request.places) {
    if (NormalizeLocation(place.c_str(), job.normalizedPath) < 0) {
      files.GivePending();
      run.log.Append(place.c_str());
      continue;
    }
    WalkLocation(request.options, job.normalizedPath, static_cast<int>(job.types.size()),
                 job.types.data(), files);
  }
  files.Finish();
  run.sink = previousSink;
}

SearchOutcome Search(const SearchRequest& request, Job& job, SearchObserver& observer,
                     SearchRun& run) {
  if (!PrepareStrings(request, job))
    return {};
  observer.SearchStarts();
  run.FoundAny.store(0, std::memory_order_relaxed);
  run.log.Clear();
  SearchPlaces(request, job, observer, run);
  return {true, run.FoundAny.load(std::memory_order_relaxed) != 0, !run.log.IsEmpty()};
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
