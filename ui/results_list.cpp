#include "results_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor_launch.h"
#include "hit_line_text.h"
#include "list_view.h"
#include "preview_pane.h"
#include "resource.h"
#include "window_dpi.h"

int LastPreviewRow = -1;
HitStore ResultHits;

namespace {

struct Column {
  const char* heading;
  int width;  // pixels at 96 DPI
  int format;
};

constexpr Column kColumns[] = {
    {"ファイル", 120, LVCFMT_LEFT}, {"行", 50, LVCFMT_RIGHT},        {"場所", 800, LVCFMT_LEFT},
    {"内容", 360, LVCFMT_LEFT},     {"文字コード", 80, LVCFMT_LEFT},
};
constexpr int kColumnCount = static_cast<int>(sizeof kColumns / sizeof kColumns[0]);

constexpr int kNameColumn = 0;
constexpr int kLineColumn = 1;
constexpr int kPathColumn = 2;
constexpr int kLineTextColumn = 3;
constexpr int kEncodingColumn = 4;
// The line's text and its file's encoding are shown before the long
// location.
constexpr int kColumnOrder[kColumnCount] = {kNameColumn, kLineColumn, kLineTextColumn,
                                            kEncodingColumn, kPathColumn};

HWND ResultsList(HWND form) { return GetDlgItem(form, ID_RESULTS); }

// What the list's typing search holds is short; a longer text finds nothing.
constexpr int kTypedTextSize = 64;

// The texts of the hits' lines are read when the list first shows a row,
// and kept for the rows seen last: a row's slot is its index modulo the size.
struct CachedLine {
  int row = -1;
  char text[kHitLineTextSize];
};
constexpr int kCachedLines = 512;
CachedLine LineCache[kCachedLines];

void ForgetHitLines() {
  for (CachedLine& line : LineCache)
    line.row = -1;
}

// Reads the hit's line as the preview reads its lines; empty when the file
// cannot be read (the worker may hold it: the search's end reads it again).
void ReadHitLine(const StoredHit& hit, char (&text)[kHitLineTextSize]) {
  text[0] = '\0';
  char bytes[kPreviewReadSize];
  uint32_t count = 0;
  if (ReadHitPreview(hit, bytes, &count))
    CutHitLine(bytes, count, hit.lineNumber, text);
}

// The reads of one paint take this long at most in all (a slow share):
// the rows past it show no text until the list is drawn again a moment
// later. Reads further apart than a paint start a new count.
constexpr ULONGLONG kLineReadBudget = 50;  // milliseconds
constexpr ULONGLONG kPaintSpan = 250;
constexpr UINT kLineRetryDelay = 300;
ULONGLONG PaintStart = 0;
ULONGLONG PaintReading = 0;

bool MayReadLineNow(HWND form) {
  const ULONGLONG now = GetTickCount64();
  if (now - PaintStart > kPaintSpan) {
    PaintStart = now;
    PaintReading = 0;
  }
  if (PaintReading < kLineReadBudget)
    return true;
  SetTimer(form, kLineRetryTimer, kLineRetryDelay, nullptr);
  return false;
}

bool IsLineCached(int row) { return LineCache[row % kCachedLines].row == row; }

const char* HitLineText(int row, const StoredHit& hit) {
  CachedLine& line = LineCache[row % kCachedLines];
  if (line.row != row) {
    ReadHitLine(hit, line.text);
    line.row = row;
  }
  return line.text;
}

// The text of the cell, within the paint's reading time.
const char* CellLineText(HWND form, int row, const StoredHit& hit) {
  if (IsLineCached(row))
    return HitLineText(row, hit);
  if (!MayReadLineNow(form))
    return "";
  const ULONGLONG start = GetTickCount64();
  const char* text = HitLineText(row, hit);
  PaintReading += GetTickCount64() - start;
  return text;
}

// The stored hit of a row the list shows, or nullptr.
const StoredHit* RowHit(int row) {
  if (row < 0 || static_cast<size_t>(row) >= ResultHits.Count())
    return nullptr;
  return &ResultHits.Row(static_cast<size_t>(row));
}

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
      CopyCellText(item.pszText, item.cchTextMax, CellLineText(form, item.iItem, *hit));
      break;
    case kEncodingColumn:
      CopyCellText(item.pszText, item.cchTextMax, EncodingName(HitStore::Encoding(*hit)));
      break;
  }
}

// J moves the selection one row down, K one row up; nothing moves past the
// ends or without a selection.
void MoveSelection(HWND list, WORD key) {
  const int selected = ListSelectedRow(list);
  if (selected < 0)
    return;
  const int count = ListRowCount(list);
  int row = -1;
  if (key == 'J' && selected < count - 1)
    row = selected + 1;
  else if (key == 'K' && selected > 0)
    row = selected - 1;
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
  const size_t start =
      startRow >= 0 && static_cast<size_t>(startRow) < count ? static_cast<size_t>(startRow) : 0;
  for (size_t step = 0; step < count; ++step) {
    const size_t row = (start + step) % count;
    const char* name = ResultHits.DisplayName(ResultHits.Row(row));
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
  if (request->lvfi.psz == nullptr || WideCharToMultiByte(CP_ACP, 0, request->lvfi.psz, -1, typed,
                                                          sizeof typed, nullptr, nullptr) == 0)
    return -1;
  return FindRowByName(request->iStart, typed);
}

// Puts the selected rows on the clipboard as "path:line:text" lines, in the
// ANSI code page (Shift-JIS).
void CopySelectedRows(HWND form) {
  HWND list = ResultsList(form);
  std::string lines;
  for (int row = ListSelectedRow(list); row >= 0; row = ListSelectedRow(list, row)) {
    const StoredHit* hit = RowHit(row);
    if (hit == nullptr)
      break;
    char number[24];
    std::snprintf(number, sizeof number, ":%lld:", static_cast<long long>(hit->lineNumber));
    lines += hit->fullPath;
    lines += number;
    lines += HitLineText(row, *hit);
    lines += "\r\n";
  }
  if (lines.empty() || !OpenClipboard(form))
    return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, lines.size() + 1);
  if (block != nullptr) {
    std::memcpy(GlobalLock(block), lines.c_str(), lines.size() + 1);
    GlobalUnlock(block);
    if (SetClipboardData(CF_TEXT, block) == nullptr)
      GlobalFree(block);
  }
  CloseClipboard();
}

void OnResultsKey(HWND form, WORD key) {
  if (key == 'C' && GetKeyState(VK_CONTROL) < 0)
    CopySelectedRows(form);
  else
    MoveSelection(ResultsList(form), key);
}

void PreviewRow(HWND form, int row) {
  const StoredHit* hit = RowHit(row);
  if (hit == nullptr || row == LastPreviewRow)
    return;
  LastPreviewRow = row;
  ShowPreview(form, *hit);
}

// Opens the row's file in the editor at the hit's line.
void OpenRow(int row) {
  const StoredHit* hit = RowHit(row);
  if (hit != nullptr)
    LaunchEditor(hit->fullPath, hit->lineNumber);
}

}  // namespace

void SetupResultColumns(HWND form) {
  HWND list = ResultsList(form);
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
  SendMessageA(list, LVM_SETCOLUMNORDERARRAY, kColumnCount, reinterpret_cast<LPARAM>(kColumnOrder));
}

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
  if (count != ListRowCount(list))
    SetListRowCount(list, count);
}

void ClearResultRows(HWND form) {
  SendMessageA(ResultsList(form), LVM_DELETEALLITEMS, 0, 0);
  ResultHits.Clear();
  ForgetHitLines();
}

void RereadResultLines(HWND form) {
  ForgetHitLines();
  InvalidateRect(ResultsList(form), nullptr, FALSE);
}

void RetryResultLines(HWND form) {
  KillTimer(form, kLineRetryTimer);
  InvalidateRect(ResultsList(form), nullptr, FALSE);
}

int OnResultsNotify(HWND form, int controlId, const NMHDR* notification) {
  if (controlId != ID_RESULTS)
    return 0;
  HWND list = ResultsList(form);
  switch (notification->code) {
    case LVN_GETDISPINFOA:
      FillRow(form, reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(notification)));
      return 1;
    case LVN_ODFINDITEMA:
    case LVN_ODFINDITEMW:
      SetWindowLongPtrA(form, DWLP_MSGRESULT, FindRow(notification));
      return 1;
    case LVN_KEYDOWN:
      OnResultsKey(form, reinterpret_cast<const NMLVKEYDOWN*>(notification)->wVKey);
      return 1;
    case LVN_ITEMCHANGED:
      PreviewRow(form, reinterpret_cast<const NMLISTVIEW*>(notification)->iItem);
      return 1;
    case LVN_DELETEALLITEMS:
      LastPreviewRow = -1;
      return 1;
    case NM_RETURN:
      OpenRow(ListSelectedRow(list));
      return 1;
    case NM_DBLCLK:
      OpenRow(reinterpret_cast<const NMITEMACTIVATE*>(notification)->iItem);
      return 1;
  }
  return 0;
}
