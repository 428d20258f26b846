#pragma once

#include <windows.h>

// The form follows the size of the main window: the results list takes the
// room gained or lost, the preview keeps its height at the bottom, and the
// controls above them keep their places.

// At set-up, with the form at its template size.
void RememberFormLayout(HWND form);

// On the form's WM_SIZE: width and height of its client area.
void LayOutForm(HWND form, int width, int height);
