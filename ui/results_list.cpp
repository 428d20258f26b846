/*
 * Runs the results as an owner-data list: the hits stay in ResultHits, while the control knows
 * only a row count and asks for cell texts by notification. OnResultsNotify passes each
 * notification to its handler, and RowHit leads from a row to its hit through the current sort
 * order. AddHit only stores a hit; the list learns of it when SyncResultRows passes on the new
 * count. A row that takes the focus is shown in the preview pane.
 */
#include "results_list.h"

#include <cstdio>
#include <cstring>

#include "line_cells.h"
#include "list_view.h"
#include "preview_pane.h"
#include "resource.h"
#include "results_export.h"
#include "results_menu.h"
#include "results_sort.h"
#include "window_dpi.h"

// The row previewed last, -1 for none. Deleting the list's items sets it back, so that the same
// row number in new results is previewed again.
int LastPreviewRow = -1;
HitStore ResultHits;

namespace {

struct Column {
  const char* heading;
  int width;  // pixels at 96 DPI
  int format;
};

// An entry's place here becomes its subitem number, by which FillRow chooses the cell's text.
// Moving an entry would put texts under the wrong headings; the order on screen is kColumnOrder's.
constexpr Column kColumns[] = {
    {"ファイル", 120, LVCFMT_LEFT}, {"行", 50, LVCFMT_RIGHT},        {"場所", 800, LVCFMT_LEFT},
    {"内容", 360, LVCFMT_LEFT},     {"文字コード", 80, LVCFMT_LEFT},
};
constexpr int kColumnCount = static_cast<int>(sizeof kColumns / sizeof kColumns[0]);

// The line's text and its file's encoding are shown before the long
// location.
constexpr int kColumnOrder[kColumnCount] = {kNameColumn, kLineColumn, kLineTextColumn,
                                            kEncodingColumn, kPathColumn};

HWND ResultsList(HWND form) { return GetDlgItem(form, ID_RESULTS); }

// What the list's typing search holds is short; a longer text finds nothing.
constexpr int kTypedTextSize = 64;

// A text too long for the cell is cut to capacity - 1 bytes and ended with a NUL. Going through
// "%s" keeps a percent sign in a path or line from being read as a format.
void CopyCellText(char* cell, int capacity, const char* text) {
  if (capacity > 0)
    std::snprintf(cell, static_cast<size_t>(capacity), "%s", text);
}

// The owner-data list asks for each cell it draws or is asked for.
void FillRow(HWND form, NMLVDISPINFOA* request) {
  LVITEMA& item = request->item;
  const StoredHit* hit = RowHit(item.iItem);
  if (hit == nullptr)
    return;
  // The list can also ask for things other than text, such as an image; those requests are left as
  // they came.
  if (!(item.mask & LVIF_TEXT))
    return;
  switch (item.iSubItem) {
    case kNameColumn:
      CopyCellText(item.pszText, item.cchTextMax, ResultHits.DisplayName(*hit));
      break;
    case kLineColumn: {
      char number[24];
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(hit->lineNumber));
      CopyCellText(item.pszText, item.cchTextMax, number);
      break;
    }
    case kPathColumn:
      CopyCellText(item.pszText, item.cchTextMax, hit->fullPath);
      break;
    case kLineTextColumn:
      CopyCellText(item.pszText, item.cchTextMax, CellLine(form, item.iItem).text.c_str());
      break;
    case kEncodingColumn:
      CopyCellText(item.pszText, item.cchTextMax, EncodingName(HitStore::Encoding(*hit)));
      break;
  }
}

// J moves the selection one row down from the focused row, K one row up;
// nothing moves past the ends or without a focused row.
void MoveSelection(HWND list, WORD key) {
  const int focused = ListFocusedRow(list);
  if (focused < 0)
    return;
  const int count = ListRowCount(list);
  int row = -1;
  // With 10 rows, J on row 9 and K on row 0 both leave row at -1, as does any other key, and the
  // selection stays.
  if (key == 'J' && focused < count - 1)
    row = focused + 1;
  else if (key == 'K' && focused > 0)
    row = focused - 1;
  if (row < 0)
    return;
  SelectListRow(list, row);
  ShowListRow(list, row);
}

// Letters typed into the list select the next row whose file name starts
// with them, from the row the list names and round to it; -1 when none does.
int FindRowByName(int startRow, const char* typed) {
  const size_t count = ResultHits.Count();
  const int length = static_cast<int>(std::strlen(typed));
  if (count == 0 || length == 0)
    return -1;
  // A start row outside the results begins the search at the first row.
  const size_t start =
      startRow >= 0 && static_cast<size_t>(startRow) < count ? static_cast<size_t>(startRow) : 0;
  // Each row is tried once, going round the end: with 5 rows and a start of 3 the order is 3, 4,
  // 0, 1, 2.
  for (size_t step = 0; step < count; ++step) {
    const size_t row = (start + step) % count;
    const char* name = ResultHits.DisplayName(ResultHits.Row(HitOfRow(row)));
    // Only as many bytes of the name as were typed are compared, without regard to case. strnlen
    // stops at the end of a shorter name, so nothing beyond it is read.
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name,
                       static_cast<int>(strnlen(name, static_cast<size_t>(length))), typed,
                       length) == CSTR_EQUAL)
      return static_cast<int>(row);
  }
  return -1;
}

// The list asks in the ANSI form, or (as Wine's does) in the wide one.
int FindRow(const NMHDR* notification) {
  if (notification->code == LVN_ODFINDITEMA) {
    const auto* request = reinterpret_cast<const NMLVFINDITEMA*>(notification);
    return request->lvfi.psz != nullptr ? FindRowByName(request->iStart, request->lvfi.psz) : -1;
  }
  const auto* request = reinterpret_cast<const NMLVFINDITEMW*>(notification);
  char typed[kTypedTextSize];
  // The conversion returns 0 when the text and its NUL do not fit in typed, so the buffer is
  // searched for only when it was filled.
  if (request->lvfi.psz == nullptr || WideCharToMultiByte(CP_ACP, 0, request->lvfi.psz, -1, typed,
                                                          sizeof typed, nullptr, nullptr) == 0)
    return -1;
  return FindRowByName(request->iStart, typed);
}

void OnResultsKey(HWND form, WORD key) {
  // GetKeyState sets the high bit while the key is down, which makes the value negative.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (key == 'C' && control)
    CopySelectedRows(form);
  else if (key == 'A' && control)
    SelectAllListRows(ResultsList(form), true);
  else
    MoveSelection(ResultsList(form), key);
}

// A row that gets the focus is previewed, once until another one is: a
// selection of many rows changes no preview.
void OnRowChanged(HWND form, const NMLISTVIEW* change) {
  const int row = change->iItem;
  // Row -1 stands for a change to all rows at once, which names no single row to preview.
  if (row < 0 || !(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_FOCUSED) ||
      row == LastPreviewRow)
    return;
  const StoredHit* hit = RowHit(row);
  if (hit == nullptr)
    return;
  // Set before the preview is built, so a file that cannot be read is not tried again until
  // another row has been previewed or the list is emptied.
  LastPreviewRow = row;
  ShowPreview(form, *hit);
}

// A dialog procedure's own return value mostly says just that a message was handled; the answer
// the list is to receive goes through DWLP_MSGRESULT.
void SetResult(HWND form, LRESULT result) { SetWindowLongPtrA(form, DWLP_MSGRESULT, result); }

}  // namespace

void SetupResultColumns(HWND form) {
  HWND list = ResultsList(form);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const UINT dpi = WindowDpi(form);
  for (int i = 0; i < kColumnCount; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = kColumns[i].format;
    column.cx = ScaleToDpi(kColumns[i].width, dpi);
    column.pszText = const_cast<char*>(kColumns[i].heading);
    column.cchTextMax = 32;
    column.iSubItem = i;
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
  // The order array names every column, so it is sent after all of them are inserted.
  SendMessageA(list, LVM_SETCOLUMNORDERARRAY, kColumnCount, reinterpret_cast<LPARAM>(kColumnOrder));
}

// Starts from the widths the columns have now, not from kColumns, so that a width the user has
// dragged is scaled and not reset.
void ScaleResultColumns(HWND form, UINT fromDpi, UINT toDpi) {
  HWND list = ResultsList(form);
  for (int i = 0; i < kColumnCount; ++i) {
    const int width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, i, 0));
    SendMessageA(list, LVM_SETCOLUMNWIDTH, i, ScaleBetweenDpis(width, fromDpi, toDpi));
  }
}

bool AddHit(const Hit& hit) { return ResultHits.Add(hit); }

void SyncResultRows(HWND form) {
  HWND list = ResultsList(form);
  const int count = static_cast<int>(ResultHits.Count());
  // With an unchanged count the list is left alone, so calling this again without new hits does
  // nothing.
  if (count != ListRowCount(list))
    SetListRowCount(list, count);
}

void BeginResults(HWND form) {
  ClearResultRows(form);
  TakeSearchStrings(form);
}

// The list drops its rows while ResultHits still holds the hits; with the store emptied first, it
// could still have rows with no hit behind them. The sort order and the cell lines belong to the
// old hits and are forgotten with them.
void ClearResultRows(HWND form) {
  ForgetRowOrder(form);
  SendMessageA(ResultsList(form), LVM_DELETEALLITEMS, 0, 0);
  ResultHits.Clear();
  ForgetCellLines();
}

// Null for a row outside the stored hits, which callers must check. The pointer leads into
// ResultHits and must not be kept past its Clear.
const StoredHit* RowHit(int row) {
  if (row < 0 || static_cast<size_t>(row) >= ResultHits.Count())
    return nullptr;
  return &ResultHits.Row(HitOfRow(static_cast<size_t>(row)));
}

void RereadResultLines(HWND form) {
  ForgetCellLines();
  InvalidateRect(ResultsList(form), nullptr, FALSE);
}

// A window timer repeats until it is killed, so this makes the retry happen once. Unlike
// RereadResultLines it forgets no cell lines and only has the list draw again.
void RetryResultLines(HWND form) {
  KillTimer(form, kLineRetryTimer);
  InvalidateRect(ResultsList(form), nullptr, FALSE);
}

// Returns 1 for a notification handled here and 0 for one from another control or of another kind.
// Where the list needs an answer, SetResult stores it before the return.
int OnResultsNotify(HWND form, int controlId, const NMHDR* notification) {
  if (controlId != ID_RESULTS)
    return 0;
  HWND list = ResultsList(form);
  switch (notification->code) {
    case LVN_GETDISPINFOA:
      FillRow(form, reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(notification)));
      return 1;
    case NM_CUSTOMDRAW:
      SetResult(form, DrawResultCell(form, reinterpret_cast<NMLVCUSTOMDRAW*>(
                                               const_cast<NMHDR*>(notification))));
      return 1;
    case LVN_ODFINDITEMA:
    case LVN_ODFINDITEMW:
      SetResult(form, FindRow(notification));
      return 1;
    case LVN_KEYDOWN:
      OnResultsKey(form, reinterpret_cast<const NMLVKEYDOWN*>(notification)->wVKey);
      return 1;
    case LVN_ITEMCHANGED:
      OnRowChanged(form, reinterpret_cast<const NMLISTVIEW*>(notification));
      return 1;
    case LVN_COLUMNCLICK:
      // iSubItem is the column's number as inserted, not its place on screen, so the order in
      // kColumnOrder does not affect which key is chosen.
      SortRowsBy(form, ColumnSortKey(reinterpret_cast<const NMLISTVIEW*>(notification)->iSubItem));
      return 1;
    case LVN_DELETEALLITEMS:
      LastPreviewRow = -1;
      return 1;
    case NM_RETURN:
      OpenRowInEditor(ListFocusedRow(list));
      return 1;
    case NM_DBLCLK:
      OpenRowInEditor(reinterpret_cast<const NMITEMACTIVATE*>(notification)->iItem);
      return 1;
  }
  return 0;
}
