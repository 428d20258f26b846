#pragma once

#include <windows.h>

// The real DIALOG_MAIN created modeless on the test's thread, under a hidden
// top-level window (the form is a child), with a procedure that does
// nothing: the controls are as the template makes them.
struct MainFormWindow {
  HWND parent;
  HWND form;
};

MainFormWindow CreateMainForm();
void DestroyMainForm(const MainFormWindow& window);

// A dialog from the resources, modeless, with the do-nothing procedure.
HWND CreateTemplateDialog(int id, HWND parent);
