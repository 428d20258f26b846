#include "results_sort.h"

#include <commctrl.h>

#include <vector>

#include "app.h"
#include "list_view.h"
#include "main_form.h"
#include "resource.h"
#include "results_list.h"

namespace {

struct RowOrder {
  SortKey key = SortKey::None;
  bool descending = false;
  std::vector<uint32_t> hits;  // of each row; empty in the search's order
  std::vector<uint32_t> rows;  // of each hit
};

// The order shown, and the sort under way: its thread and what it makes.
RowOrder Shown;
struct SortJob {
  HANDLE thread = nullptr;
  HWND form = nullptr;
  SortKey key = SortKey::None;
  bool descending = false;
  size_t count = 0;
  std::vector<uint32_t> hits;
};
SortJob Job;

DWORD WINAPI SortThread(LPVOID) {
  Job.hits = SortedHits(ResultHits, Job.count, Job.key, Job.descending);
  PostMessageA(Job.form, WM_ROWS_SORTED, 0, 0);
  return 0;
}

void WaitForSort() {
  if (Job.thread == nullptr)
    return;
  WaitForSingleObject(Job.thread, INFINITE);
  CloseHandle(Job.thread);
  Job.thread = nullptr;
}

HWND ResultsList(HWND form) { return GetDlgItem(form, ID_RESULTS); }

int ColumnOfKey(SortKey key) {
  switch (key) {
    case SortKey::Name:
      return 0;
    case SortKey::Line:
      return 1;
    case SortKey::Path:
      return 2;
    case SortKey::None:
      break;
  }
  return -1;
}

// The arrow of the sorted column's header, and none on the others.
void MarkSortedHeader(HWND form) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(ResultsList(form), LVM_GETHEADER, 0, 0));
  const int sorted = ColumnOfKey(Shown.key);
  const int count = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  for (int column = 0; column < count; ++column) {
    HDITEMA item{};
    item.mask = HDI_FORMAT;
    SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (column == sorted)
      item.fmt |= Shown.descending ? HDF_SORTDOWN : HDF_SORTUP;
    SendMessageA(header, HDM_SETITEMA, column, reinterpret_cast<LPARAM>(&item));
  }
}

// The hits of the selected rows, when some are and not all: a selection of
// all rows stays one whatever their order.
std::vector<uint32_t> SelectedHits(HWND list) {
  std::vector<uint32_t> hits;
  const int selected = ListSelectedCount(list);
  if (selected == 0 || selected == ListRowCount(list))
    return hits;
  hits.reserve(static_cast<size_t>(selected));
  for (int row = ListSelectedRow(list); row >= 0; row = ListSelectedRow(list, row))
    hits.push_back(static_cast<uint32_t>(HitOfRow(static_cast<size_t>(row))));
  return hits;
}

void SelectHits(HWND list, const std::vector<uint32_t>& hits) {
  if (hits.empty())
    return;
  SelectAllListRows(list, false);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  for (const uint32_t hit : hits)
    SendMessageA(list, LVM_SETITEMSTATE, RowOfHit(hit), reinterpret_cast<LPARAM>(&item));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

}  // namespace

size_t HitOfRow(size_t row) { return Shown.hits.empty() ? row : Shown.hits[row]; }

size_t RowOfHit(size_t hit) { return Shown.rows.empty() ? hit : Shown.rows[hit]; }

SortKey ColumnSortKey(int column) {
  switch (column) {
    case 0:
      return SortKey::Name;
    case 1:
      return SortKey::Line;
    case 2:
      return SortKey::Path;
  }
  return SortKey::None;
}

void SortRowsBy(HWND form, SortKey key) {
  if (SearchRunning || Job.thread != nullptr || key == SortKey::None)
    return;
  Job.form = form;
  Job.key = key;
  Job.descending = key == Shown.key && !Shown.descending;
  Job.count = static_cast<size_t>(ListRowCount(ResultsList(form)));
  Job.thread = CreateThread(nullptr, 0, SortThread, nullptr, 0, nullptr);
}

void TakeSortedRows(HWND form) {
  if (Job.thread == nullptr)
    return;  // forgotten by a new search or an emptied list
  WaitForSort();
  HWND list = ResultsList(form);
  const std::vector<uint32_t> selected = SelectedHits(list);
  const int focused = ListFocusedRow(list);
  const size_t focusedHit = focused >= 0 ? HitOfRow(static_cast<size_t>(focused)) : 0;
  const size_t previewedHit =
      LastPreviewRow >= 0 ? HitOfRow(static_cast<size_t>(LastPreviewRow)) : 0;
  Shown.key = Job.key;
  Shown.descending = Job.descending;
  Shown.hits.swap(Job.hits);
  Shown.rows = RowsOfHits(Shown.hits);
  Job.hits.clear();
  if (LastPreviewRow >= 0)
    LastPreviewRow = static_cast<int>(RowOfHit(previewedHit));
  SelectHits(list, selected);
  if (focused >= 0) {
    FocusListRow(list, static_cast<int>(RowOfHit(focusedHit)));
    ShowListRow(list, static_cast<int>(RowOfHit(focusedHit)));
  }
  MarkSortedHeader(form);
  InvalidateRect(list, nullptr, FALSE);
}

void ForgetRowOrder(HWND form) {
  WaitForSort();
  Job.hits.clear();
  Shown = RowOrder{};
  MarkSortedHeader(form);
}
