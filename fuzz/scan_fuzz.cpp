/*
 * Runs a scanner and its plain reference over the same file, options and search strings and aborts
 * unless both report equal hits. FuzzScanner reads the input in a fixed order: flags, string
 * count, strings, then the file's bytes. Scan gives each scanner its own sink and SearchRun, so no
 * stop request or log entry carries over from one to the other. The sink checks each hit on its
 * own, and the two lists are compared at the end.
 */
#include "scan_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "scan/hit_sink.h"
#include "platform/paths.h"
#include "reference_jis_scanner.h"
#include "reference_scanner.h"
#include "scan/search_run.h"
#include "text/shift_jis.h"

namespace {

struct FuzzHit {
  int64_t lineNumber;
  int64_t previewOffset;
  bool operator==(const FuzzHit& other) const {
    return lineNumber == other.lineNumber && previewOffset == other.previewOffset;
  }
};

// Checks each hit as it comes and keeps it; with stopAtFirstHit it asks for
// the stop as the form's button would.
class CheckingSink : public HitSink {
 public:
  CheckingSink(const std::string& path, size_t fileSize, bool stopAtFirstHit)
      : path_(path), fileSize_(fileSize), stopAtFirstHit_(stopAtFirstHit) {}

  void AddHit(const Hit& hit) override {
    FUZZ_CHECK(path_ == hit.fullPath);
    FUZZ_CHECK(hit.displayName == FileNameOfPath(hit.fullPath));
    FUZZ_CHECK(hit.lineNumber >= 1);
    // Strictly greater, so a line is reported at most once and hits come in file order.
    FUZZ_CHECK(hits.empty() || hit.lineNumber > hits.back().lineNumber);
    FUZZ_CHECK(hit.previewOffset >= 0 && static_cast<uint64_t>(hit.previewOffset) <= fileSize_);
    FUZZ_CHECK(hit.lineNumber > 2 || hit.previewOffset == 0);
    hits.push_back({hit.lineNumber, hit.previewOffset});
    if (stopAtFirstHit_)
      run->StopRequested.store(1, std::memory_order_relaxed);
  }
  void ShowSearchStatus(const char* path) override { FUZZ_CHECK(path_ == path); }

  std::vector<FuzzHit> hits;
  // Null until Scan sets it, because the SearchRun needs the sink's address first; AddHit uses it
  // only when stopping at the first hit.
  SearchRun* run = nullptr;

 private:
  // A reference, so the path must outlive the sink.
  const std::string& path_;
  size_t fileSize_;
  bool stopAtFirstHit_;
};

using ScanFunction = void (*)(SearchOptions, const char*, int, const char* const*,
                              const char* const*, const ScanReports&);

// The text scan with every file read in one encoding, as kestrine-grep's
// --file-encoding reads them.
template <FileEncoding encoding>
void ScanTextFileAs(SearchOptions options, const char* path, int stringCount,
                    const char* const* strings, const char* const* kindMaps,
                    const ScanReports& reports) {
  PreparedText* prepared =
      NewPreparedText(options, stringCount, strings, kindMaps, false, encoding);
  FUZZ_CHECK(prepared != nullptr);
  ScanPreparedTextFile(*prepared, path, reports);
  FreePreparedText(prepared);
}

// The encoding is a template argument so that each instantiation has the plain ScanFunction
// signature and fits the same pointer as the other scans.
template <FileEncoding encoding>
void ReferenceScanTextFileAs(SearchOptions options, const char* path, int stringCount,
                             const char* const* strings, const char* const* kindMaps,
                             const ScanReports& reports) {
  ReferenceScanJisFile(encoding, options, path, stringCount, strings, kindMaps, reports);
}

// The text scans, the fast and the reference, by the flags of the input:
// with kForcesEncoding every file is read in EUC-JP, or with
// kForcesIsoEncoding in ISO-2022-JP, whatever its first bytes; else in the
// encoding they tell.
constexpr uint8_t kForcesEncoding = 0x40;
// Counts only together with kForcesEncoding: 0x60 forces ISO-2022-JP, 0x40 alone EUC-JP, and 0x20
// alone still leaves the encoding to be detected.
constexpr uint8_t kForcesIsoEncoding = 0x20;

void ChooseTextScans(uint8_t flags, ScanFunction* fast, ScanFunction* reference) {
  if ((flags & kForcesEncoding) == 0) {
    *fast = ScanTextFile;
    *reference = ReferenceScanDetectedTextFile;
  } else if ((flags & kForcesIsoEncoding) != 0) {
    *fast = ScanTextFileAs<FileEncoding::Iso2022Jp>;
    *reference = ReferenceScanTextFileAs<FileEncoding::Iso2022Jp>;
  } else {
    *fast = ScanTextFileAs<FileEncoding::EucJp>;
    *reference = ReferenceScanTextFileAs<FileEncoding::EucJp>;
  }
}

std::vector<FuzzHit> Scan(ScanFunction scan, const std::string& path, size_t fileSize,
                          SearchOptions options, bool stopAtFirstHit,
                          const std::vector<const char*>& strings,
                          const std::vector<const char*>& kindMaps) {
  CheckingSink sink(path, fileSize, stopAtFirstHit);
  SearchRun run(&sink);
  sink.run = &run;
  scan(options, path.c_str(), static_cast<int>(strings.size()), strings.data(), kindMaps.data(),
       run);
  // The file is there and readable: nothing is logged.
  FUZZ_CHECK(run.log.IsEmpty());
  return sink.hits;
}

}  // namespace

int FuzzScanner(const uint8_t* data, size_t size, bool binary) {
  static ScratchFile file;
  FuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const SearchOptions options = flags & (MODE_MATCH_CASE | MODE_MATCH_WIDTH | MODE_ANY);
  const bool stopAtFirstHit = (flags & 0x80) != 0;
  // Gives 1 to kMaxSearchStrings; a zero byte, as from an empty input, gives one string.
  const int count = input.Byte() % kMaxSearchStrings + 1;
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i)
    texts.push_back(UpToNul(input.Piece(24)));
  const std::string bytes = input.Rest();
  file.Write(bytes);

  std::vector<const char*> strings;
  std::vector<const char*> kindMaps;
  // A separate loop, since the pointers lead into texts: adding another string could move the
  // earlier ones and leave their pointers dangling.
  for (const std::string& text : texts) {
    strings.push_back(text.c_str());
    kindMaps.push_back(NewKindMap(text.c_str()));
  }
  ScanFunction fast = ScanBinaryFile;
  ScanFunction reference = ReferenceScanBinaryFile;
  if (!binary)
    ChooseTextScans(flags, &fast, &reference);
  const std::vector<FuzzHit> found =
      Scan(fast, file.path(), bytes.size(), options, stopAtFirstHit, strings, kindMaps);
  const std::vector<FuzzHit> expected =
      Scan(reference, file.path(), bytes.size(), options, stopAtFirstHit, strings, kindMaps);
  FUZZ_CHECK(found == expected);
  // The lists are equal by now, so this limit holds for the reference too.
  if (stopAtFirstHit)
    FUZZ_CHECK(found.size() <= 1);
  // Freed only after both scans, which share the maps.
  for (const char* map : kindMaps)
    std::free(const_cast<char*>(map));
  return 0;
}
