#include "results_menu.h"

#include <commctrl.h>

#include <string>

#include "editor_launch.h"
#include "list_view.h"
#include "main_form.h"
#include "message_box.h"
#include "resource.h"
#include "results_export.h"
#include "results_list.h"
#include "shell_commands.h"

char ExplorerProgramPath[MAX_PATH] = "";

namespace {

struct MenuItem {
  int command;  // 0 for a separator
  const char* text;
};

constexpr MenuItem kMenuItems[] = {
    {ID_MENU_OPEN_EDITOR, "エディタで開く"}, {ID_MENU_OPEN_FOLDER, "フォルダを開く"}, {0, nullptr},
    {ID_MENU_COPY_PATHS, "パスをコピー"},    {ID_MENU_COPY_ROWS, "行をコピー"},       {0, nullptr},
    {ID_MENU_SAVE_RESULTS, "結果を保存..."}, {ID_MENU_CLEAR_RESULTS, "結果を消去"},
};

HWND ResultsList(HWND form) { return GetDlgItem(form, ID_RESULTS); }

std::string ExplorerPath() {
  if (ExplorerProgramPath[0] != '\0')
    return ExplorerProgramPath;
  char folder[MAX_PATH] = "";
  const UINT length = GetWindowsDirectoryA(folder, sizeof folder);
  return length > 0 && length < sizeof folder ? std::string(folder) + "\\explorer.exe" : "";
}

bool IsCommandEnabled(HWND form, int command) {
  HWND list = ResultsList(form);
  switch (command) {
    case ID_MENU_OPEN_EDITOR:
    case ID_MENU_OPEN_FOLDER:
      return RowHit(ListFocusedRow(list)) != nullptr;
    case ID_MENU_COPY_PATHS:
    case ID_MENU_COPY_ROWS:
      return ListSelectedCount(list) > 0;
    case ID_MENU_SAVE_RESULTS:
    case ID_MENU_CLEAR_RESULTS:
      return SearchRunning == 0 && ListRowCount(list) > 0;
  }
  return false;
}

// Empties the list, the preview and the status line.
void ClearResults(HWND form) {
  if (SearchRunning)
    return;
  ClearResultRows(form);
  SetDlgItemTextA(form, ID_PREVIEW, "");
  SetDlgItemTextA(form, ID_STATUS, "");
}

// Below the focused row's left end, or the list's top left.
POINT KeyboardMenuPoint(HWND list) {
  POINT point = {0, 0};
  RECT row{};
  row.left = LVIR_LABEL;
  const int focused = ListFocusedRow(list);
  if (focused >= 0 && SendMessageA(list, LVM_GETITEMRECT, focused, reinterpret_cast<LPARAM>(&row)))
    point = {row.left, row.bottom};
  ClientToScreen(list, &point);
  return point;
}

}  // namespace

void OpenRowInEditor(int row) {
  const StoredHit* hit = RowHit(row);
  if (hit != nullptr)
    LaunchEditor(hit->fullPath, hit->lineNumber);
}

void OpenRowFolder(HWND form, int row) {
  const StoredHit* hit = RowHit(row);
  if (hit == nullptr)
    return;
  const std::string program = ExplorerPath();
  std::string commandLine = ExplorerSelectCommand(program, hit->fullPath);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The program by its own path, never looked up along the search path.
  if (commandLine.empty() ||
      !CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process)) {
    ShowError(form, "%s", "フォルダを開けません。");
    return;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

HMENU BuildResultsMenu(HWND form) {
  HMENU menu = CreatePopupMenu();
  for (const MenuItem& item : kMenuItems) {
    if (item.command == 0) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT state = IsCommandEnabled(form, item.command) ? MF_ENABLED : MF_GRAYED;
    AppendMenuA(menu, MF_STRING | state, static_cast<UINT_PTR>(item.command), item.text);
  }
  return menu;
}

INT_PTR RunResultsCommand(HWND form, int command) {
  if (command < ID_MENU_OPEN_EDITOR || command > ID_MENU_CLEAR_RESULTS)
    return 0;
  if (!IsCommandEnabled(form, command))
    return 1;
  HWND list = ResultsList(form);
  switch (command) {
    case ID_MENU_OPEN_EDITOR:
      OpenRowInEditor(ListFocusedRow(list));
      break;
    case ID_MENU_OPEN_FOLDER:
      OpenRowFolder(form, ListFocusedRow(list));
      break;
    case ID_MENU_COPY_PATHS:
      CopySelectedPaths(form);
      break;
    case ID_MENU_COPY_ROWS:
      CopySelectedRows(form);
      break;
    case ID_MENU_SAVE_RESULTS:
      SaveResultsAs(form);
      break;
    case ID_MENU_CLEAR_RESULTS:
      ClearResults(form);
      break;
  }
  return 1;
}

INT_PTR OnResultsContextMenu(HWND form, HWND window, LPARAM point) {
  HWND list = ResultsList(form);
  if (window != list)
    return 0;
  POINT at = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  if (point == -1)
    at = KeyboardMenuPoint(list);
  HMENU menu = BuildResultsMenu(form);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, form, nullptr);
  DestroyMenu(menu);
  return 1;
}
