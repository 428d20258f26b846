#include "settings_dialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>

#include "app.h"
#include "control_text.h"
#include "explorer_menu.h"
#include "message_box.h"
#include "resource.h"
#include "settings.h"

namespace {

// Two pairs of description and pattern, then the empty string that ends them.
constexpr char kEditorFileFilter[] = "バイナリ(*.exe)\0*.exe\0すべてのファイル (*.*)\0*.*\0";

struct Label {
  int control;
  const char* text;
};

constexpr Label kOpenFileLabels[] = {
    {stc4, "ファイルの場所"}, {stc3, "ファイルの名前"}, {stc2, "ファイルの種類"}, {IDOK, "OK"},
    {IDCANCEL, "CANCEL"},
};

void InitSettingsDialog(HWND dialog) {
  CenterWindow(dialog, nullptr);
  SendDlgItemMessageA(dialog, ID_EDITOR_PATH, EM_LIMITTEXT, kPathBufferSize - 1, 0);
  SetDlgItemTextA(dialog, ID_EDITOR_PATH, EditorPathText);
  SendDlgItemMessageA(dialog, ID_EDITOR_PARAMS, EM_LIMITTEXT, kEditorOptionTextSize - 1, 0);
  SetDlgItemTextA(dialog, ID_EDITOR_PARAMS, EditorOptionText);
  CheckDlgButton(dialog, ID_DETECT_ENCODINGS, DetectEncodings ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, ID_EXPLORER_MENU, LoadExplorerMenu() ? BST_CHECKED : BST_UNCHECKED);
  SetFocus(GetDlgItem(dialog, ID_EDITOR_PATH));
}

// The words for one field's failures.
struct FieldMessages {
  const char* empty;
  const char* tooLong;
};

constexpr FieldMessages kPathMessages = {"エディタの欄が未記入です。",
                                         "エディタの欄が長すぎます。"};
constexpr FieldMessages kOptionMessages = {"エディタのパラメータの欄が未記入です。",
                                           "エディタのパラメータの欄が長すぎます。"};

// Reads a field whole into its buffer; false after its warning. A cut path
// would start another program.
bool ReadField(HWND dialog, int control, char* text, int size, const FieldMessages& messages) {
  if (!ReadControlText(GetDlgItem(dialog, control), text, size)) {
    ShowWarning(dialog, "%s", messages.tooLong);
    return false;
  }
  if (text[0] == '\0') {
    ShowWarning(dialog, "%s", messages.empty);
    return false;
  }
  return true;
}

// Adds Explorer's entries for this program, whose path may have changed
// since they were written, or removes them.
int ApplyExplorerMenu(bool shown) {
  if (!shown)
    return RemoveExplorerMenu();
  char program[MAX_PATH];
  ProgramPath(program);
  return AddExplorerMenu(program);
}

// Checks both fields, path first; only then are the texts and the check box
// taken over, and they stay in use for this run even when storing them
// fails.
void ConfirmSettings(HWND dialog) {
  char path[kPathBufferSize];
  if (!ReadField(dialog, ID_EDITOR_PATH, path, sizeof path, kPathMessages))
    return;
  char option[kEditorOptionTextSize];
  if (!ReadField(dialog, ID_EDITOR_PARAMS, option, sizeof option, kOptionMessages))
    return;
  std::snprintf(EditorPathText, sizeof EditorPathText, "%s", path);
  std::snprintf(EditorOptionText, sizeof EditorOptionText, "%s", option);
  DetectEncodings = IsDlgButtonChecked(dialog, ID_DETECT_ENCODINGS) == BST_CHECKED;
  const bool explorerMenu = IsDlgButtonChecked(dialog, ID_EXPLORER_MENU) == BST_CHECKED;
  if (SaveEditorSettings() < 0)
    ShowError(dialog, "%s", "エディタ情報を保存できません。");
  else if (SaveEncodings() < 0)
    ShowError(dialog, "%s", "文字コードの判別の設定を保存できません。");
  else if (ApplyExplorerMenu(explorerMenu) < 0)
    ShowError(dialog, "%s", "エクスプローラーのメニューを変更できません。");
  else if (SaveExplorerMenu(explorerMenu) < 0)
    ShowError(dialog, "%s", "エクスプローラーのメニューの設定を保存できません。");
  EndDialog(dialog, 0);
}

void BrowseForEditor(HWND dialog) {
  char chosen[MAX_PATH];
  if (ChooseEditorFile(dialog, "エディタの選択", chosen) == 0)
    SetDlgItemTextA(dialog, ID_EDITOR_PATH, chosen);
}

INT_PTR OnSettingsCommand(HWND dialog, WORD command) {
  switch (command) {
    case IDOK:
      ConfirmSettings(dialog);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case ID_EDITOR_BROWSE:
      BrowseForEditor(dialog);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitSettingsDialog(dialog);
      return FALSE;  // the focus has been set
    case WM_COMMAND:
      return OnSettingsCommand(dialog, LOWORD(wParam));
  }
  return FALSE;
}

int ChooseEditorFile(HWND owner, const char* title, char (&buffer)[MAX_PATH]) {
  buffer[0] = '\0';
  OPENFILENAMEA open{};
  // The form without the members added after it (76 bytes in a 32-bit
  // build), so that the platform shows its classic hooked layout.
  open.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  open.hwndOwner = owner;
  open.hInstance = AppInstance;
  open.lpstrFilter = kEditorFileFilter;
  open.nFilterIndex = 1;
  open.lpstrFile = buffer;
  open.nMaxFile = sizeof buffer;
  open.lpstrTitle = title;
  open.Flags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  open.lpfnHook = EditorFileHookProc;
  return GetOpenFileNameA(&open) ? 0 : -1;
}

UINT_PTR CALLBACK EditorFileHookProc(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  // The hook is a child dialog; the open-file dialog is its parent.
  HWND openFile = GetParent(hook);
  if (message == WM_INITDIALOG) {
    for (const Label& label : kOpenFileLabels)
      SendDlgItemMessageA(openFile, label.control, WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(label.text));
    return TRUE;
  }
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
    CenterWindow(openFile, nullptr);
  return 0;
}
