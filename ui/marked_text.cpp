/*
 * Draws one line of Shift-JIS text with its marked spans in their own colours, cut with an
 * ellipsis where it is too wide. The line is split at the span edges into runs of UTF-16, which
 * are joined again to be measured as a whole; those measurements place each run and decide the
 * cut.
 */
#include "marked_text.h"

#include <algorithm>

namespace {

constexpr UINT kShiftJis = 932;
constexpr wchar_t kWideEllipsis[] = L"\x2026";

// A run of the text, marked or not, in UTF-16 units from start.
struct Run {
  std::wstring text;
  size_t start;
  bool marked;
};

// Marks are taken in order of start, and an overlap goes to the earlier one: "abcdef" with {1,3}
// and {2,4} gives a, bc marked, d marked, ef.
std::vector<Run> Runs(const std::string& text, const std::vector<TextSpan>& marks) {
  std::vector<Run> runs;
  size_t at = 0;
  size_t units = 0;
  auto add = [&](size_t end, bool marked) {
    if (end <= at)
      return;
    // Counted in UTF-16 units, not bytes, because start later indexes the measured widths.
    Run run{WideText(text.data() + at, end - at), units, marked};
    units += run.text.size();
    runs.push_back(std::move(run));
    at = end;
  };
  for (const TextSpan& mark : marks) {
    add(std::min(mark.start, text.size()), false);
    add(std::min(mark.end, text.size()), true);
  }
  add(text.size(), false);
  return runs;
}

}  // namespace

std::wstring WideText(const char* text, size_t size) {
  if (size == 0)
    return std::wstring();
  const int length = static_cast<int>(size);
  const int units = MultiByteToWideChar(kShiftJis, 0, text, length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(kShiftJis, 0, text, length, wide.data(), units);
  return wide;
}

void DrawMarkAt(HDC dc, int x, int y, const RECT& clip, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  RECT band = {x, y, x + size.cx, y + size.cy};
  // The band is both fill and clip, so a mark cannot paint outside the cell.
  IntersectRect(&band, &band, &clip);
  SetTextColor(dc, kMarkText);
  SetBkColor(dc, kMarkBackground);
  ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &band, text.c_str(),
              static_cast<UINT>(text.size()), nullptr);
}

void DrawMarkedLine(HDC dc, const RECT& rect, const std::string& text,
                    const std::vector<TextSpan>& marks, COLORREF textColor) {
  const std::vector<Run> runs = Runs(text, marks);
  std::wstring whole;
  for (const Run& run : runs)
    whole += run.text;
  if (whole.empty())
    return;
  // Where each unit ends, from the left.
  std::vector<int> ends(whole.size());
  SIZE size{};
  GetTextExtentExPointW(dc, whole.c_str(), static_cast<int>(whole.size()), 0, nullptr, ends.data(),
                        &size);
  const int width = rect.right - rect.left;
  size_t shown = whole.size();
  int ellipsisWidth = 0;
  if (size.cx > width) {
    SIZE ellipsis{};
    GetTextExtentPoint32W(dc, kWideEllipsis, 1, &ellipsis);
    ellipsisWidth = ellipsis.cx;
    shown = 0;
    // Keeps the units that leave room for the ellipsis: ends 12, 24, 36, 48, 60 in a width of 50
    // with an ellipsis of 10 show 3, as 36 + 10 fits and 48 + 10 does not.
    while (shown < whole.size() && ends[shown] + ellipsisWidth <= width)
      ++shown;
  }
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int y = rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  for (const Run& run : runs) {
    if (run.start >= shown)
      break;
    const size_t count = std::min(run.text.size(), shown - run.start);
    const int x = rect.left + (run.start == 0 ? 0 : ends[run.start - 1]);
    const std::wstring part = run.text.substr(0, count);
    if (run.marked) {
      SetBkMode(dc, OPAQUE);
      DrawMarkAt(dc, x, y, rect, part);
      SetBkMode(dc, TRANSPARENT);
    } else {
      // Set for each plain run, since a mark before it leaves its own text colour in the DC.
      SetTextColor(dc, textColor);
      ExtTextOutW(dc, x, y, ETO_CLIPPED, &rect, part.c_str(), static_cast<UINT>(count), nullptr);
    }
  }
  // The ellipsis is drawn plain even when the cut falls inside a mark; with no unit shown it
  // stands at the left edge, clipped.
  if (shown < whole.size()) {
    SetTextColor(dc, textColor);
    const int x = rect.left + (shown == 0 ? 0 : ends[shown - 1]);
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &rect, kWideEllipsis, 1, nullptr);
  }
  SetBkMode(dc, oldMode);
}
