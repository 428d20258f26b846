#pragma once

#include <windows.h>

// The form follows the main window's size and its monitor's DPI. At the
// template size each control has its template place at the form's DPI;
// the room that the window gains goes to the right and the bottom: the
// three fields, the status line, the results list and the preview widen to
// the right margin while the buttons and boxes right of them move along,
// the list takes the height gained, and the preview keeps its height at the
// bottom.

// At set-up, with the form at its template size: the controls' places and
// the font at the DPI that the form was made at.
void RememberFormLayout(HWND form);

// The DPI that the form is laid out for.
UINT FormDpi();

// The client size of the form at its template size and DPI: the least that
// it is laid out for.
SIZE FormTemplateSize();

// For a new DPI: the controls' font and their places in the form's present
// size. The caller sizes the form (the main window takes the system's
// suggestion, and the form follows).
void ScaleFormLayout(HWND form, UINT dpi);

// On the form's WM_SIZE: width and height of its client area.
void LayOutForm(HWND form, int width, int height);

// As the form goes: the font made for a DPI is deleted.
void ForgetFormLayout();
