#include "run/search_job.h"

#include <cstdlib>

#include "scan/access_log.h"
#include "input/location.h"
#include "scan/scanner.h"
#include "scan/search_state.h"
#include "text/shift_jis.h"
#include "input/tokenizer.h"
#include "run/walk.h"

namespace {

constexpr char kNoLocation[] = "検索場所の欄が未記入です。";
constexpr char kLocationTooLong[] = "検索場所の欄が長すぎます。";
constexpr char kLocationQuotes[] = "検索場所の欄に不整合な引用符があります。";
constexpr char kNoFileType[] = "検索対象の欄が未記入です。";
constexpr char kFileTypeTooLong[] = "検索対象の欄が長すぎます。";
constexpr char kFileTypeQuotes[] = "検索対象の欄に不整合な引用符があります。";
constexpr char kNoString[] = "検索文字の欄が未記入です。";
constexpr char kStringTooLong[] = "検索文字の欄が長すぎます。";
constexpr char kStringSyntax[] = "検索文字の欄に不整合な引用符や未定義の￥文字があります。";
constexpr char kTooManyStrings[] = "検索文字が多すぎです。";
constexpr char kCannotSaveTarget[] = "検索場所を保存できません。";
constexpr char kCannotSavePatterns[] = "ファイルの種類を保存できません。";
constexpr char kCannotSaveStrings[] = "検索文字列を保存できません。";
constexpr char kCannotSaveMode[] = "検索オプションを保存できません。";
constexpr char kNoMemory[] = "メモリが不足しています。";
constexpr char kNothingFound[] = "検索文字に一致する行はありません。";

struct TokenList {
  int count = 0;
  char** tokens = nullptr;
};

// The working record of one run.
struct SearchRequest {
  char locationText[kLocationTextSize];
  char fileTypeText[kFileTypeTextSize];
  char stringText[kStringTextSize];
  TokenList locations;
  TokenList fileTypes;
  TokenList strings;
  const char* kindMaps[kMaxSearchStrings] = {};
  SearchOptions options = 0;
  bool detectsEncodings = true;
  FileEncoding fixedEncoding = FileEncoding::ShiftJis;
  PreparedSearch scanner;  // the strings as every file of the run is scanned for them
  char normalizedPath[kPathBufferSize];
};

// The words for one field's failures.
struct FieldMessages {
  const char* empty;
  const char* tooLong;
  const char* malformed;
};

// Reads one field and splits it; false after its warning. A field of blanks
// only is as empty as an empty one.
bool ReadAndSplit(SearchFrontEnd& frontEnd, SearchField field, char* text, int capacity, int mode,
                  TokenList* list, const FieldMessages& messages) {
  if (!frontEnd.ReadField(field, text, capacity)) {
    frontEnd.Warn(messages.tooLong);
    return false;
  }
  if (text[0] == '\0') {
    frontEnd.Warn(messages.empty);
    return false;
  }
  if (TokenizeField(mode, text, &list->count, &list->tokens) < 0) {
    frontEnd.Warn(messages.malformed);
    return false;
  }
  if (list->count == 0) {
    frontEnd.Warn(messages.empty);
    return false;
  }
  return true;
}

bool ReadFields(SearchFrontEnd& frontEnd, SearchRequest& request) {
  if (!ReadAndSplit(frontEnd, SearchField::Location, request.locationText, kLocationTextSize,
                    kTokenizePaths, &request.locations,
                    {kNoLocation, kLocationTooLong, kLocationQuotes}))
    return false;
  if (!ReadAndSplit(frontEnd, SearchField::FileTypes, request.fileTypeText, kFileTypeTextSize,
                    kTokenizePaths, &request.fileTypes,
                    {kNoFileType, kFileTypeTooLong, kFileTypeQuotes}))
    return false;
  if (!ReadAndSplit(frontEnd, SearchField::Strings, request.stringText, kStringTextSize,
                    kTokenizeStrings, &request.strings, {kNoString, kStringTooLong, kStringSyntax}))
    return false;
  if (request.strings.count > kMaxSearchStrings) {
    frontEnd.Warn(kTooManyStrings);
    return false;
  }
  return true;
}

// Stores the fields and the options, each only after the one before it;
// false after the error of the first that fails.
bool SaveSettings(SearchFrontEnd& frontEnd, SearchOptions options) {
  if (frontEnd.SaveTarget() < 0) {
    frontEnd.Error(kCannotSaveTarget);
    return false;
  }
  if (frontEnd.SavePatternHistory() < 0) {
    frontEnd.Error(kCannotSavePatterns);
    return false;
  }
  if (frontEnd.SaveStringHistory() < 0) {
    frontEnd.Error(kCannotSaveStrings);
    return false;
  }
  if (frontEnd.SaveMode(options) < 0) {
    frontEnd.Error(kCannotSaveMode);
    return false;
  }
  return true;
}

void FreeKindMaps(SearchRequest& request) {
  for (const char*& map : request.kindMaps) {
    std::free(const_cast<char*>(map));
    map = nullptr;
  }
}

// The KindMaps of the strings and the scanner prepared from them, once for
// the whole run; false when memory runs out.
bool PrepareStrings(SearchRequest& request) {
  for (int i = 0; i < request.strings.count; ++i) {
    request.kindMaps[i] = NewKindMap(request.strings.tokens[i]);
    if (request.kindMaps[i] == nullptr)
      return false;
  }
  return PrepareSearch(&request.scanner, request.options, request.strings.count,
                       request.strings.tokens, request.kindMaps, request.detectsEncodings,
                       request.fixedEncoding);
}

// Scans one file of the search on a scanner thread.
void ScanFileOfSearch(const void* search, const char* path) {
  ScanFile(*static_cast<const PreparedSearch*>(search), path);
}

// Normalises and walks every location in the order typed, their files
// scanned on one pool for the whole run, or on this thread. A location that
// cannot be normalised is logged as the tokenizer gave it, after what the
// files before it reported, even when they reported a stop; after a stop
// the walk returns at once, but the locations are still normalised.
void SearchLocations(SearchFrontEnd& frontEnd, SearchRequest& request) {
  HitSink* const previousSink = ActiveHitSink;
  ActiveHitSink = &frontEnd;
  const int threads = frontEnd.ScanThreads();
  ScanPool* const pool =
      threads > 1 ? StartScanPool(threads, ScanFileOfSearch, &request.scanner) : nullptr;
  for (int i = 0; i < request.locations.count; ++i) {
    const char* location = request.locations.tokens[i];
    if (NormalizeLocation(location, request.normalizedPath) < 0) {
      if (pool != nullptr)
        GivePending(pool);
      AppendAccessLog(location);
      continue;
    }
    WalkLocation(request.options, request.normalizedPath, request.fileTypes.count,
                 request.fileTypes.tokens, request.scanner, pool);
  }
  if (pool != nullptr)
    FinishScanPool(pool);
  ActiveHitSink = previousSink;
}

// After the walk: the histories, the first row, the access log, and the
// word that nothing was found, in this order.
void CloseSearch(SearchFrontEnd& frontEnd) {
  frontEnd.ReloadHistories();
  const bool foundAny = FoundAny.load(std::memory_order_relaxed) != 0;
  if (foundAny)
    frontEnd.SelectFirstResult();
  if (AccessLogText[0] != '\0')
    frontEnd.ShowAccessLog();
  frontEnd.ClearStatus();
  if (!foundAny)
    frontEnd.Inform(kNothingFound);
}

// The run up to its end code: 1 when a setting could not be saved, else 0.
int Search(SearchFrontEnd& frontEnd, SearchRequest& request) {
  if (!ReadFields(frontEnd, request))
    return 0;
  request.options = frontEnd.ReadOptions();
  request.detectsEncodings = frontEnd.DetectsFileEncodings();
  request.fixedEncoding = frontEnd.FixedFileEncoding();
  if (!SaveSettings(frontEnd, request.options))
    return 1;
  if (!PrepareStrings(request)) {
    frontEnd.Error(kNoMemory);
    return 0;
  }
  frontEnd.ClearPreview();
  frontEnd.ClearResults();
  FoundAny.store(0, std::memory_order_relaxed);
  ResetAccessLog();
  SearchLocations(frontEnd, request);
  CloseSearch(frontEnd);
  return 0;
}

}  // namespace

void RunSearchJob(SearchFrontEnd& frontEnd) {
  SearchRequest request;
  const int endCode = Search(frontEnd, request);
  ReleasePreparedSearch(&request.scanner);
  FreeKindMaps(request);
  std::free(request.locations.tokens);
  std::free(request.fileTypes.tokens);
  std::free(request.strings.tokens);
  frontEnd.NotifyEnd(endCode);
}
