#include "form_search.h"

#include <string>
#include <vector>

#include "run/search_job.h"

namespace {

constexpr char kCannotSaveTarget[] = "検索場所を保存できません。";
constexpr char kCannotSavePatterns[] = "ファイルの種類を保存できません。";
constexpr char kCannotSaveStrings[] = "検索文字列を保存できません。";
constexpr char kCannotSaveMode[] = "検索オプションを保存できません。";

// Reads one field and splits it, the strings as options take them; false
// after its warning.
bool ReadAndSplit(SearchForm& form, SearchField field, SearchOptions options,
                  std::vector<std::string>* tokens) {
  std::vector<char> text(static_cast<size_t>(FieldTextSize(field)));
  if (!form.ReadField(field, text.data(), static_cast<int>(text.size()))) {
    form.Warn(FieldTooLongWarning(field));
    return false;
  }
  char patternWarning[kRegexWarningSize];
  const char* const warning =
      field == SearchField::Strings
          ? SplitSearchStrings(text.data(), options, tokens, patternWarning, sizeof patternWarning)
          : SplitField(field, text.data(), tokens);
  if (warning != nullptr) {
    form.Warn(warning);
    return false;
  }
  return true;
}

// The fields in the order of the form; false after the warning of the
// first that is refused.
bool ReadFields(SearchForm& form, SearchRequest& request) {
  return ReadAndSplit(form, SearchField::Location, request.options, &request.places) &&
         ReadAndSplit(form, SearchField::FileTypes, request.options, &request.types) &&
         ReadAndSplit(form, SearchField::Strings, request.options, &request.strings);
}

// Stores the fields and the options, each only after the one before it;
// false after the error of the first that fails.
bool SaveSettings(SearchForm& form, SearchOptions options) {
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
class FormObserver : public SearchObserver {
 public:
  FormObserver(SearchForm& form, const SearchRun& run) : form_(form), run_(run) {}

  void AddHit(const Hit& hit) override { form_.AddHit(hit); }
  void ShowSearchStatus(const char* path) override { form_.ShowSearchStatus(path); }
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
      form_.ShowAccessLog(run_.log);
    form_.ClearStatus();
    if (outcome.memoryRanOut)
      form_.Error(kNoMemory);
    else if (!outcome.foundAny)
      form_.Inform(kNothingFound);
  }

 private:
  SearchForm& form_;
  const SearchRun& run_;
};

// The run up to its end code: 1 when a setting could not be saved, else 0.
int Search(SearchForm& form, SearchRun& run) {
  SearchRequest request;
  // The options first: they tell how the strings are split.
  request.options = form.ReadOptions();
  if (!ReadFields(form, request))
    return 0;
  request.detectsEncodings = form.DetectsFileEncodings();
  if (!SaveSettings(form, request.options))
    return 1;
  FormObserver observer(form, run);
  RunSearchJob(request, observer, run);
  return 0;
}

}  // namespace

void RunFormSearchJob(SearchForm& form, SearchRun& run) { form.NotifyEnd(Search(form, run)); }
