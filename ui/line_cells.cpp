#include "line_cells.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "form_settings.h"
#include "hit_line_reader.h"
#include "hit_line_text.h"
#include "input/tokenizer.h"
#include "list_view.h"
#include "platform/buffer_sizes.h"
#include "marked_text.h"
#include "resource.h"
#include "results_list.h"
#include "results_sort.h"

MatchFinder ResultMatches;

namespace {

// The texts of the hits' lines are kept for the rows seen last: a hit's
// slot is its number modulo the size.
struct CachedLine {
  size_t hit = SIZE_MAX;
  size_t visible = 0;  // what the column showed of a line then
  ShownLine line;
};
constexpr size_t kCachedLines = 512;
CachedLine LineCache[kCachedLines];

// The reads of one paint take this long at most in all (a slow share):
// the rows past it show no text until the list is drawn again a moment
// later. Reads further apart than a paint start a new count.
constexpr ULONGLONG kLineReadBudget = 50;  // milliseconds
constexpr ULONGLONG kPaintSpan = 250;
constexpr UINT kLineRetryDelay = 300;
ULONGLONG PaintStart = 0;
ULONGLONG PaintReading = 0;

const ShownLine NoLine;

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

// About how many bytes of text the column shows at once: its width in the
// list font's average characters, a half-width one each.
size_t VisibleBytes(HWND list) {
  static HFONT measured = nullptr;
  static int averageWidth = 8;
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  if (font != measured) {
    HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(dc, &metrics) && metrics.tmAveCharWidth > 0)
      averageWidth = metrics.tmAveCharWidth;
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    measured = font;
  }
  const int width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, kLineTextColumn, 0));
  return width > 0 ? static_cast<size_t>(width / averageWidth) : 0;
}

ShownLine ReadCellLine(const StoredHit& hit, size_t visible) {
  HitLineReader reader;
  std::string raw;
  bool complete = false;
  if (!reader.ReadHitLine(hit, HitLineReader::kLineLimit, &raw, &complete))
    return ShownLine{};
  const std::string line = LineAsShiftJis(hit.encoding, raw, complete);
  const LineShape shape = {visible, kHitLineTextSize - 1,
                           (ResultMatches.options() & MODE_BINARY) != 0, true};
  return ShowLine(line.data(), line.size(), complete, ResultMatches,
                  MeetsStringsThroughUnicode(hit.encoding), shape);
}

// Draws the column's cell of a row: its background as the list draws a
// row's, selected or not, then the line.
void DrawLineCell(HWND form, HWND list, HDC dc, int row) {
  RECT cell{};
  cell.top = kLineTextColumn;
  cell.left = LVIR_BOUNDS;
  if (!SendMessageA(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell)))
    return;
  const bool selected = IsListRowSelected(list, row);
  const bool active = GetFocus() == list;
  const int background = !selected ? COLOR_WINDOW : active ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
  const int text = !selected ? COLOR_WINDOWTEXT : active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
  FillRect(dc, &cell, GetSysColorBrush(background));
  // The list's own margin on either side of a subitem's text.
  const int margin = 3 * GetSystemMetrics(SM_CXEDGE);
  RECT inner = {cell.left + margin, cell.top, cell.right - margin, cell.bottom};
  const ShownLine& line = CellLine(form, row);
  DrawMarkedLine(dc, inner, line.text, line.marks, GetSysColor(text));
}

}  // namespace

void TakeSearchStrings(HWND form) {
  char text[kStringTextSize] = "";
  GetDlgItemTextA(form, ID_STRINGS, text, sizeof text);
  std::vector<std::string> strings;
  int count = 0;
  char** tokens = nullptr;
  if (TokenizeField(kTokenizeStrings, text, &count, &tokens) == 0) {
    for (int i = 0; i < count; ++i)
      strings.emplace_back(tokens[i]);
    std::free(tokens);
  }
  ResultMatches.Prepare(ReadModeFromForm(form), strings);
}

const ShownLine& CellLine(HWND form, int row) {
  const StoredHit* hit = RowHit(row);
  if (hit == nullptr)
    return NoLine;
  const size_t number = HitOfRow(static_cast<size_t>(row));
  const size_t visible = VisibleBytes(GetDlgItem(form, ID_RESULTS));
  CachedLine& cached = LineCache[number % kCachedLines];
  if (cached.hit == number && cached.visible == visible)
    return cached.line;
  if (!MayReadLineNow(form))
    return NoLine;
  const ULONGLONG start = GetTickCount64();
  cached.line = ReadCellLine(*hit, visible);
  cached.hit = number;
  cached.visible = visible;
  PaintReading += GetTickCount64() - start;
  return cached.line;
}

void ForgetCellLines() {
  for (CachedLine& line : LineCache) {
    line.hit = SIZE_MAX;
    line.line = ShownLine{};
  }
}

LRESULT DrawResultCell(HWND form, NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      if (draw->iSubItem != kLineTextColumn)
        return CDRF_DODEFAULT;
      DrawLineCell(form, draw->nmcd.hdr.hwndFrom, draw->nmcd.hdc,
                   static_cast<int>(draw->nmcd.dwItemSpec));
      return CDRF_SKIPDEFAULT;
  }
  return CDRF_DODEFAULT;
}
