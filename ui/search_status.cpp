#include "search_status.h"

#include <atomic>

#include "form_front_end.h"
#include "resource.h"
#include "results_list.h"
#include "search_status_text.h"

SearchProgress SearchedPath;

namespace {

constexpr UINT_PTR kStatusTimer = 1;
// Both timers sit on the same form, where an equal id would replace the other.
static_assert(kStatusTimer != kLineRetryTimer);

ULONGLONG SearchStart = 0;
// When the search's own time ended, 0 while it runs.
std::atomic<ULONGLONG> SearchEnd{0};

void SetStatusText(HWND form, const char* text) { SetDlgItemTextA(form, ID_STATUS, text); }

}  // namespace

void StartSearchStatus(HWND form) {
  SearchStart = GetTickCount64();
  SearchEnd.store(0);
  SearchedPath.Clear();
  SetTimer(form, kStatusTimer, kStatusInterval, nullptr);
}

void StopSearchClock() {
  ULONGLONG running = 0;
  SearchEnd.compare_exchange_strong(running, GetTickCount64());
}

void UpdateSearchStatus(HWND form) {
  SyncResultRows(form);
  char path[SearchProgress::kPathSize];
  SearchedPath.CopyPath(path);
  char text[kStatusTextSize];
  FormatSearchProgress(ResultHits.Count(), ResultHits.FileCount(), path, text);
  SetStatusText(form, text);
}

void EndSearchStatus(HWND form) {
  KillTimer(form, kStatusTimer);
  SyncResultRows(form);
  RereadResultLines(form);
  char text[kStatusTextSize];
  StopSearchClock();
  FormatSearchSummary(ResultHits.Count(), ResultHits.FileCount(), SearchEnd.load() - SearchStart,
                      FormSearchRun.IsStopRequested(), text);
  SetStatusText(form, text);
}
