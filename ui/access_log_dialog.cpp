#include "access_log_dialog.h"

#include <richedit.h>

#include <string>

#include "app.h"
#include "resource.h"
#include "window_dpi.h"

namespace {

// The text of the log as the dialog shows it.
std::string LogText(const AccessLog& log) {
  std::string text;
  for (const std::string& entry : log.Entries())
    text.append(entry).append("\r\n");
  return text;
}

// Puts icon on the dialog's icon control and gives back the one it had.
HICON SwapLogIcon(HWND dialog, HICON icon) {
  return reinterpret_cast<HICON>(
      SendDlgItemMessageA(dialog, ID_LOG_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

HICON LogIconForDpi(UINT dpi) { return LoadIconForDpi(AppInstance, ICON4_WARNING, 32, dpi); }

// text is the log's text, which lives while the dialog runs.
void InitAccessLogDialog(HWND dialog, const char* text) {
  // The template's icon, loaded at the system's DPI, belongs to the control
  // and is not destroyed; the ones for the dialog's DPI are the dialog's.
  SwapLogIcon(dialog, LogIconForDpi(WindowDpi(dialog)));
  CenterWindow(dialog, nullptr);
  // Without its close command the caption's button and Alt+F4 do nothing.
  DeleteMenu(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
  HWND edit = GetDlgItem(dialog, ID_LOG_TEXT);
  // 0 gives the control its default maximum rather than its small first one.
  SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  SendMessageA(edit, EM_EXLIMITTEXT, 0, 0);
  SendMessageA(edit, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_MENU)));
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  SetFocus(GetDlgItem(dialog, IDOK));
}

}  // namespace

void ShowAccessLog(HWND owner, const AccessLog& log) {
  MessageBeep(MB_ICONEXCLAMATION);
  const std::string text = LogText(log);
  DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(DIALOG_LOG), owner, AccessLogDialogProc,
                  reinterpret_cast<LPARAM>(text.c_str()));
}

INT_PTR CALLBACK AccessLogDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitAccessLogDialog(dialog, reinterpret_cast<const char*>(lParam));
      return FALSE;  // the focus has been set
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK)
        EndDialog(dialog, 0);
      return TRUE;
    case WM_DPICHANGED:
      DestroyIcon(SwapLogIcon(dialog, LogIconForDpi(LOWORD(wParam))));
      return FALSE;  // the dialog manager scales the rest
    case WM_DESTROY:
      DestroyIcon(SwapLogIcon(dialog, nullptr));
      return FALSE;
  }
  return FALSE;
}
