#include "access_log_dialog.h"

#include <richedit.h>

#include "scan/access_log.h"
#include "app.h"
#include "resource.h"
#include "window_dpi.h"

namespace {

// Puts icon on the dialog's icon control and gives back the one it had.
HICON SwapLogIcon(HWND dialog, HICON icon) {
  return reinterpret_cast<HICON>(
      SendDlgItemMessageA(dialog, ID_LOG_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

HICON LogIconForDpi(UINT dpi) { return LoadIconForDpi(AppInstance, ICON4_WARNING, 32, dpi); }

void InitAccessLogDialog(HWND dialog) {
  // The template's icon, loaded at the system's DPI, belongs to the control
  // and is not destroyed; the ones for the dialog's DPI are the dialog's.
  SwapLogIcon(dialog, LogIconForDpi(WindowDpi(dialog)));
  CenterWindow(dialog, nullptr);
  // Without its close command the caption's button and Alt+F4 do nothing.
  DeleteMenu(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
  HWND text = GetDlgItem(dialog, ID_LOG_TEXT);
  // 0 gives the control its default maximum rather than its small first one.
  SendMessageA(text, EM_LIMITTEXT, 0, 0);
  SendMessageA(text, EM_EXLIMITTEXT, 0, 0);
  SendMessageA(text, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_MENU)));
  SendMessageA(text, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AccessLogText));
  SetFocus(GetDlgItem(dialog, IDOK));
}

}  // namespace

void ShowAccessLog(HWND owner) {
  MessageBeep(MB_ICONEXCLAMATION);
  DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(DIALOG_LOG), owner, AccessLogDialogProc, 0);
}

INT_PTR CALLBACK AccessLogDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitAccessLogDialog(dialog);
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
