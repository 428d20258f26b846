#pragma once

#include <windows.h>

#include <string>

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

// The ANSI text of a control or window, i.e. its Shift-JIS bytes.
std::string ControlText(HWND dialog, int id);
std::string WindowText(HWND window);
