/*
 * Defines the user interface's shared state, null, empty or false until other code sets it, and
 * centres windows in screen coordinates, moving them without resizing.
 */
#include "app.h"

HINSTANCE AppInstance = nullptr;
const char* CommandLineText = "";
HICON SearchFaceIcon = nullptr;
HICON StopFaceIcon = nullptr;
HWND MainWindow = nullptr;
HWND MainForm = nullptr;
HWND LastFocus = nullptr;
HMODULE RichEditLibrary = nullptr;
bool MainWindowClosing = false;

namespace {

RECT WorkArea() {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

int CenterWindow(HWND window, HWND reference) {
  // For an owned popup GetParent gives the owner; if it gives null, the work area is the
  // reference.
  if (reference == nullptr)
    reference = GetParent(window);
  const RECT work = WorkArea();
  RECT around = work;
  if (reference != nullptr)
    GetWindowRect(reference, &around);
  RECT own{};
  GetWindowRect(window, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;

  // A window 400 wide over a reference from 100 to 900 gets x = 100 + (800 - 400) / 2 = 300.
  int x = around.left + (around.right - around.left - width) / 2;
  int y = around.top + (around.bottom - around.top - height) / 2;
  if (x + width > work.right)
    x = work.right - width;
  if (y + height > work.bottom)
    y = work.bottom - height;
  // Last, so that a window larger than the work area keeps its top-left corner in view.
  if (x < work.left)
    x = work.left;
  if (y < work.top)
    y = work.top;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return 0;
}
