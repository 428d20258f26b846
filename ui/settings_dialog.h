#pragma once

#include <windows.h>

// DIALOG_SETTING: the editor's path and its parameter template, stored in
// the registry on OK. Run modally with the main window as owner; its end
// code is always 0.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The open-file dialog for the editor: 0 with the chosen full path in
// buffer, -1 when the user cancelled or the dialog failed.
int ChooseEditorFile(HWND owner, const char* title, char (&buffer)[MAX_PATH]);

// The open-file dialog's hook: Japanese labels, and centred over its owner.
UINT_PTR CALLBACK EditorFileHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
