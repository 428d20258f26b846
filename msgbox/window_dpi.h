#pragma once

#include <windows.h>

// The DPI that a window is drawn at, on every system from Windows 7 on:
// where the system scales per monitor, the DPI of the window's monitor;
// before that, the system's one DPI. Lengths are given as at 96 DPI
// (100 %) and scaled from there.

constexpr UINT kBaseDpi = USER_DEFAULT_SCREEN_DPI;  // 96

UINT WindowDpi(HWND window);

// A length of pixels at from DPI, at to DPI, rounded to the nearest pixel.
inline int ScaleBetweenDpis(int length, UINT from, UINT to) {
  return MulDiv(length, static_cast<int>(to), static_cast<int>(from));
}

// A length of pixels at 96 DPI, at dpi.
inline int ScaleToDpi(int length, UINT dpi) { return ScaleBetweenDpis(length, kBaseDpi, dpi); }

// AdjustWindowRectEx with the metrics of the frame as the system draws it
// around window: at the window's DPI (before Windows 10, which has no
// metrics but the system's, with those).
void AdjustWindowRectForWindow(HWND window, RECT* rect, DWORD style, DWORD exStyle);

// The square icon id of module at size (pixels at 96 DPI) for dpi, scaled
// down from a larger image where the icon holds none of that size; nullptr
// when it cannot be loaded. The caller destroys it.
HICON LoadIconForDpi(HINSTANCE module, int id, int size, UINT dpi);
