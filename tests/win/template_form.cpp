/*
 * Builds dialogs from the program's resource templates with a procedure that adds no behaviour, so
 * tests can look at the bare controls. The main form needs its hidden parent first, and both are
 * taken down together.
 */
#include "template_form.h"

#include <commctrl.h>

#include "resource.h"

namespace {

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE leaves other messages to the
// default handling.
INT_PTR CALLBACK InertDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG;
}

// The form's results list is a list view.
void RegisterListViewClass() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
}

}  // namespace

HWND CreateTemplateDialog(int id, HWND parent) {
  // Must come first: a template that uses an unregistered control class fails to create its
  // dialog.
  RegisterListViewClass();
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), parent,
                            InertDialogProc, 0);
}

MainFormWindow CreateMainForm() {
  MainFormWindow window;
  window.parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 640, 640, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
  window.form = CreateTemplateDialog(DIALOG_MAIN, window.parent);
  return window;
}

void DestroyMainForm(const MainFormWindow& window) {
  if (window.form)
    DestroyWindow(window.form);
  if (window.parent)
    DestroyWindow(window.parent);
}
