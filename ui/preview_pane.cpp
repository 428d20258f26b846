#include "preview_pane.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "hit_line_text.h"
#include "line_cells.h"
#include "marked_text.h"
#include "preview_text.h"
#include "resource.h"
#include "text/shift_jis.h"

namespace {

constexpr UINT_PTR kMarksSubclass = 1;

// What the pane shows of the last preview: the text set, the hit's line in
// it and the marks on it. Forgotten when another text is set.
struct ShownPreview {
  PreviewText preview;
  int hitLineIndex = -1;
};
ShownPreview Shown;
bool SettingText = false;

// Selects the hit's line in the pane, which shows its selection without
// the focus too; no line is selected when the text ends before it.
void MarkHitLine(HWND pane, int64_t lineNumber) {
  const LRESULT start = SendMessageA(pane, EM_LINEINDEX, HitLineIndex(lineNumber), 0);
  if (start < 0) {
    SendMessageA(pane, EM_SETSEL, 0, 0);
    return;
  }
  const LRESULT length = SendMessageA(pane, EM_LINELENGTH, start, 0);
  SendMessageA(pane, EM_SETSEL, start, start + length);
}

// About how many bytes of a line the pane shows at once.
size_t VisibleBytes(HWND pane) {
  RECT client{};
  GetClientRect(pane, &client);
  HDC dc = GetDC(pane);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(pane, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
  return metrics.tmAveCharWidth > 0 ? static_cast<size_t>(client.right / metrics.tmAveCharWidth)
                                    : 0;
}

// The pane's position of byte offset within the hit's line: the control
// counts a line's positions in bytes or in characters; which one, its
// length of the line tells.
LRESULT PanePosition(const std::string& line, size_t offset, LRESULT lineLength) {
  size_t characters = 0;
  for (size_t i = 0; i < offset && i < line.size(); ++characters)
    i += IsLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
  return lineLength == static_cast<LRESULT>(line.size()) ? static_cast<LRESULT>(offset)
                                                         : static_cast<LRESULT>(characters);
}

// Draws each mark of the hit's line where the control drew its text, a
// tab apart, on the mark's colour.
void PaintMarks(HWND pane, HDC dc) {
  const PreviewText& preview = Shown.preview;
  if (preview.marks.empty())
    return;
  const LRESULT lineStart = SendMessageA(pane, EM_LINEINDEX, Shown.hitLineIndex, 0);
  if (lineStart < 0)
    return;
  const LRESULT lineLength = SendMessageA(pane, EM_LINELENGTH, lineStart, 0);
  const size_t lineEnd = preview.text.find("\r\n", preview.hitLineStart);
  const std::string line = preview.text.substr(
      preview.hitLineStart,
      lineEnd == std::string::npos ? std::string::npos : lineEnd - preview.hitLineStart);
  RECT clip{};
  SendMessageA(pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&clip));
  const HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(pane, WM_GETFONT, 0, 0)));
  for (const TextSpan& mark : preview.marks) {
    size_t from = mark.start - preview.hitLineStart;
    const size_t to = mark.end - preview.hitLineStart;
    while (from < to) {
      const size_t tab = line.find('\t', from);
      const size_t end = tab == std::string::npos || tab > to ? to : tab;
      if (end > from) {
        const LRESULT point =
            SendMessageA(pane, EM_POSFROMCHAR, lineStart + PanePosition(line, from, lineLength), 0);
        if (point != -1)
          DrawMarkAt(dc, static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point)), clip,
                     WideText(line.data() + from, end - from));
      }
      from = end + (end < to ? 1 : 0);
    }
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
  switch (message) {
    case WM_SETTEXT:
      if (!SettingText)
        Shown = ShownPreview{};
      break;
    case WM_PAINT: {
      const LRESULT result = DefSubclassProc(pane, message, wParam, lParam);
      HDC dc = GetDC(pane);
      PaintMarks(pane, dc);
      ReleaseDC(pane, dc);
      return result;
    }
    case WM_PRINTCLIENT: {
      const LRESULT result = DefSubclassProc(pane, message, wParam, lParam);
      PaintMarks(pane, reinterpret_cast<HDC>(wParam));
      return result;
    }
  }
  return DefSubclassProc(pane, message, wParam, lParam);
}

}  // namespace

void SetUpPreviewPane(HWND form) {
  HWND pane = GetDlgItem(form, ID_PREVIEW);
  SendMessageA(pane, EM_LIMITTEXT, kPreviewTextSize - 1, 0);
  // One stop of 16 dialog units: a tab every four average characters.
  int tabStop = 16;
  SendMessageA(pane, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
  SetWindowSubclass(pane, PaneProc, kMarksSubclass, 0);
}

void ShowPreview(HWND form, const StoredHit& hit) {
  HWND pane = GetDlgItem(form, ID_PREVIEW);
  HitLineReader reader;
  ShownPreview shown;
  if (!BuildPreview(reader, hit, ResultMatches, VisibleBytes(pane), &shown.preview))
    return;
  reader.Close();
  shown.hitLineIndex = HitLineIndex(hit.lineNumber);
  Shown = std::move(shown);
  SettingText = true;
  SetWindowTextA(pane, Shown.preview.text.c_str());
  SettingText = false;
  MarkHitLine(pane, hit.lineNumber);
}
