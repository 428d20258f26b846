#include "results_list.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "buffer_sizes.h"
#include "editor_launch.h"
#include "files.h"
#include "preview_bytes.h"
#include "resource.h"
#include "stored_settings.h"

int LastPreviewRow = -1;

namespace {

constexpr int kLineTextSize = 64;

struct Column {
  const char* heading;
  int width;
  int format;
};

constexpr Column kColumns[] = {
    {"ファイル", 120, LVCFMT_LEFT},
    {"行", 50, LVCFMT_RIGHT},
    {"場所", 800, LVCFMT_LEFT},
};

constexpr int kLineColumn = 1;
constexpr int kPathColumn = 2;

HWND ResultsList(HWND form) { return GetDlgItem(form, ID_RESULTS); }

void SetSubItemText(HWND list, int row, int column, const char* text) {
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text);
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void GetSubItemText(HWND list, int row, int column, char* text, int capacity) {
  text[0] = '\0';
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = capacity;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

int FirstSelectedRow(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Selects and focuses row (dropping the old selection, the list being single
// selection) and scrolls it into view, partly visible being enough.
void SelectRow(HWND list, int row) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  SendMessageA(list, LVM_ENSUREVISIBLE, row, TRUE);
}

// J moves the selection one row down, K one row up; nothing moves past the
// ends or without a selection.
void MoveSelection(HWND list, WORD key) {
  const int selected = FirstSelectedRow(list);
  if (selected < 0)
    return;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  if (key == 'J' && selected < count - 1)
    SelectRow(list, selected + 1);
  else if (key == 'K' && selected > 0)
    SelectRow(list, selected - 1);
}

void PreviewRow(HWND list, int row) {
  if (row < 0 || row == LastPreviewRow)
    return;
  LastPreviewRow = row;
  char path[kPathBufferSize];
  GetSubItemText(list, row, kPathColumn, path, sizeof path);
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  ShowPreview(path, static_cast<int64_t>(item.lParam));
}

// Opens the row's file in the editor at the number shown in its line column.
void OpenRow(HWND list, int row) {
  if (row < 0)
    return;
  char path[kPathBufferSize];
  char line[kLineTextSize];
  GetSubItemText(list, row, kPathColumn, path, sizeof path);
  GetSubItemText(list, row, kLineColumn, line, sizeof line);
  LaunchEditor(path, std::strtoll(line, nullptr, 10));
}

}  // namespace

void SetupResultColumns(HWND form) {
  HWND list = ResultsList(form);
  for (int i = 0; i < static_cast<int>(sizeof kColumns / sizeof kColumns[0]); ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = kColumns[i].format;
    column.cx = kColumns[i].width;
    column.pszText = const_cast<char*>(kColumns[i].heading);
    column.cchTextMax = 32;
    column.iSubItem = i;
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

void AddHit(HWND form, const char* displayName, int64_t lineNumber, const char* fullPath,
            int64_t previewOffset) {
  HWND list = ResultsList(form);
  const int row = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  item.iItem = row;
  item.pszText = const_cast<char*>(displayName);
  item.lParam = static_cast<LPARAM>(previewOffset);
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  char number[24];
  std::snprintf(number, sizeof number, "%" PRId64, lineNumber);
  SetSubItemText(list, row, kLineColumn, number);
  SetSubItemText(list, row, kPathColumn, fullPath);
}

int OnResultsNotify(HWND form, int controlId, const NMHDR* notification) {
  if (controlId != ID_RESULTS)
    return 0;
  HWND list = ResultsList(form);
  switch (notification->code) {
    case LVN_KEYDOWN:
      MoveSelection(list, reinterpret_cast<const NMLVKEYDOWN*>(notification)->wVKey);
      return 1;
    case LVN_ITEMCHANGED:
      PreviewRow(list, reinterpret_cast<const NMLISTVIEW*>(notification)->iItem);
      return 1;
    case LVN_DELETEALLITEMS:
      LastPreviewRow = -1;
      return 1;
    case NM_RETURN:
      OpenRow(list, FirstSelectedRow(list));
      return 1;
    case NM_DBLCLK:
      OpenRow(list, reinterpret_cast<const NMITEMACTIVATE*>(notification)->iItem);
      return 1;
  }
  return 0;
}

void BuildPreviewText(const char* bytes, uint32_t count, char (&text)[kPreviewTextSize]) {
  uint32_t length = 0;
  int lineFeeds = 0;
  for (uint32_t i = 0; i < count && i < kPreviewReadSize; ++i) {
    if (bytes[i] == '\r')
      continue;
    if (bytes[i] == '\n') {
      if (++lineFeeds == 5)
        break;
      text[length++] = '\r';
    }
    text[length++] = bytes[i];
  }
  text[length] = '\0';
}

void ShowPreview(const char* path, int64_t offset) {
  const FileHandle file = OpenFileExclusive(path);
  if (file == kNoFile)
    return;
  char bytes[kPreviewReadSize];
  uint32_t count = 0;
  if (ReadPreviewBytes(file, offset, DetectEncodings, bytes, sizeof bytes, &count) == 0) {
    char text[kPreviewTextSize];
    BuildPreviewText(bytes, count, text);
    SetDlgItemTextA(MainForm, ID_PREVIEW, text);
  }
  CloseFile(file);
}
