#pragma once

#include <windows.h>

// What can be done with the results list's rows besides the keys: the
// editor or Explorer opened at a row, and the menu of the rows, opened by a
// right click or the menu key: 「エディタで開く」「フォルダを開く」
// 「パスをコピー」「行をコピー」「結果を保存...」「結果を消去」.

// Where Explorer is started from; empty for explorer.exe of the Windows
// folder. The tests start a stand-in.
extern char ExplorerProgramPath[MAX_PATH];

// Opens the row's file in the editor at the hit's line; nothing for -1.
void OpenRowInEditor(int row);

// Opens Explorer at the row's folder, its file selected; nothing for -1.
// An error when it cannot be started.
void OpenRowFolder(HWND form, int row);

// The menu, its commands enabled for the rows as they are: the first four
// for a focused or selected row, the last two for rows while no search
// runs. The caller destroys it.
HMENU BuildResultsMenu(HWND form);

// A command of the menu (ID_MENU_OPEN_EDITOR to ID_MENU_CLEAR_RESULTS),
// which the menu sends the form; one not enabled does nothing. 1 for those
// commands, 0 for any other.
INT_PTR RunResultsCommand(HWND form, int command);

// WM_CONTEXTMENU of the form: the menu at the point, or below the focused
// row when the keyboard asked for it. 1 when the list was the window.
INT_PTR OnResultsContextMenu(HWND form, HWND window, LPARAM point);
