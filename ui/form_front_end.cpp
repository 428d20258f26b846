#include "form_front_end.h"

#include "access_log_dialog.h"
#include "app.h"
#include "control_text.h"
#include "form_search.h"
#include "form_settings.h"
#include "list_view.h"
#include "message_box.h"
#include "resource.h"
#include "results_list.h"
#include "search_status.h"
#include "settings.h"

SearchRun FormSearchRun;

namespace {

int FieldControl(SearchField field) {
  switch (field) {
    case SearchField::Location:
      return ID_LOCATION;
    case SearchField::FileTypes:
      return ID_FILETYPES;
    case SearchField::Strings:
      break;
  }
  // Strings breaks out of the switch to share this return, so the function has a result on every
  // path.
  return ID_STRINGS;
}

// The search's operations bound to the controls of one form.
class FormFrontEnd : public SearchForm {
 public:
  explicit FormFrontEnd(HWND form) : form_(form) {}

  bool ReadField(SearchField field, char* buffer, int capacity) override {
    return ReadControlText(GetDlgItem(form_, FieldControl(field)), buffer, capacity);
  }
  void Warn(const char* text) override { ShowWarning(form_, "%s", text); }
  void Error(const char* text) override { ShowError(form_, "%s", text); }
  void Inform(const char* text) override { ShowInformation(form_, "%s", text); }
  SearchOptions ReadOptions() override { return ReadModeFromForm(form_); }
  bool DetectsFileEncodings() override { return DetectEncodings; }
  int SaveTarget() override { return ::SaveTarget(form_); }
  int SavePatternHistory() override { return ::SavePatternHistory(form_); }
  int SaveStringHistory() override { return ::SaveStringHistory(form_); }
  int SaveMode(SearchOptions options) override { return ::SaveMode(options); }
  void ReloadHistories() override {
    LoadStringHistory(form_);
    LoadPatternHistory(form_);
  }
  void ClearPreview() override { SetDlgItemTextA(form_, ID_PREVIEW, ""); }
  void ClearResults() override { SendMessageA(form_, WM_CLEAR_RESULTS, 0, 0); }
  void SelectFirstResult() override {
    SendMessageA(form_, WM_SYNC_RESULTS, 0, 0);
    SelectListRow(GetDlgItem(form_, ID_RESULTS), 0);
  }
  // The form leaves a summary in the status line.
  void ClearStatus() override { SendMessageA(form_, WM_END_SEARCH_STATUS, 0, 0); }
  // The dialog's time is the user's, not the search's.
  void ShowAccessLog(const AccessLog& log) override {
    StopSearchClock();
    ::ShowAccessLog(form_, log);
  }
  void NotifyEnd(int endCode) override { PostMessageA(form_, WM_SEARCH_DONE, 0, endCode); }

  // Only stored: the form shows the new rows and the path on its timer.
  // A full store ends the search as a stop would.
  void AddHit(const Hit& hit) override {
    if (!::AddHit(hit))
      FormSearchRun.StopRequested.store(1, std::memory_order_relaxed);
  }
  void ShowSearchStatus(const char* path) override { SearchedPath.SetPath(path); }

 private:
  HWND form_;
};

}  // namespace

void RunFormSearch(HWND form) {
  FormFrontEnd frontEnd(form);
  RunFormSearchJob(frontEnd, FormSearchRun);
}
