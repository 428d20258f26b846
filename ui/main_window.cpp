#include "main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "app.h"
#include "form_layout.h"
#include "main_form.h"
#include "message_box.h"
#include "resource.h"
#include "settings.h"
#include "settings_dialog.h"
#include "window_dpi.h"

namespace {

constexpr char kClassName[] = "kestrine";
constexpr char kTitle[] = "Kestrine 1.76";
constexpr DWORD kMainWindowStyle = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;

// The window's size around the form at its template size for the form's
// DPI: the least it can be made.
SIZE SmallestWindow{};

HICON LoadIconImage(HINSTANCE instance, int id, int width, int height) {
  return static_cast<HICON>(
      LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

// A failed start: the message, then the library back.
bool FailStart(const char* message) {
  ShowError(nullptr, "%s", message);
  FreeLibrary(RichEditLibrary);
  RichEditLibrary = nullptr;
  return false;
}

bool RegisterMainClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconImage(instance, ICON1_MAIN, 32, 32);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour is given as its index plus one, so that index 0 differs from no brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_INACTIVECAPTION + 1);
  windowClass.lpszClassName = kClassName;
  windowClass.hIconSm = LoadIconImage(instance, ICON1_MAIN, 16, 16);
  return RegisterClassExA(&windowClass) != 0;
}

void MeasureSmallestWindow(HWND window) {
  const SIZE form = FormTemplateSize();
  RECT frame = {0, 0, form.cx, form.cy};
  AdjustWindowRectForWindow(window, &frame,
                            static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), 0);
  SmallestWindow = {frame.right - frame.left, frame.bottom - frame.top};
}

// The form, a child at (0, 0), fills the client area exactly; it then
// follows the window's size (WM_SIZE).
void FitMainWindowToForm() {
  MeasureSmallestWindow(MainWindow);
  SetWindowPos(MainWindow, nullptr, 0, 0, SmallestWindow.cx, SmallestWindow.cy,
               SWP_NOMOVE | SWP_NOZORDER);
}

// The caption's and the task bar's icons, drawn for the window's DPI (the
// class's are those of 96 DPI); the icons of another DPI go.
void ReplaceWindowIcon(HWND window, WPARAM which, HICON icon) {
  const HICON old = reinterpret_cast<HICON>(
      SendMessageA(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon)));
  if (old != nullptr)
    DestroyIcon(old);
}

void SetWindowIcons(HWND window, UINT dpi) {
  ReplaceWindowIcon(window, ICON_SMALL, LoadIconForDpi(AppInstance, ICON1_MAIN, 16, dpi));
  ReplaceWindowIcon(window, ICON_BIG, LoadIconForDpi(AppInstance, ICON1_MAIN, 32, dpi));
}

// The window on a monitor of another DPI: the form and the icons for it,
// then the place and size that the system suggests.
void OnDpiChanged(HWND window, UINT dpi, const RECT& suggested) {
  if (MainForm != nullptr) {
    ScaleFormToDpi(MainForm, dpi);
    MeasureSmallestWindow(window);
  }
  SetWindowIcons(window, dpi);
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The system keeps a window's place within 16 bits and its size from 0 to
// 32767, and clamps what it is given to that.
constexpr int64_t kLeastPlace = -32768;
constexpr int64_t kMostCoordinate = 32767;

LONG Clamped(int64_t value, int64_t least) {
  return static_cast<LONG>(std::clamp(value, least, kMostCoordinate));
}

// A length stored at one DPI, at another, rounded to the nearest pixel.
int64_t ScaledLength(int64_t length, uint32_t fromDpi, UINT toDpi) {
  return (length * toDpi + fromDpi / 2) / fromDpi;
}

// The stored rectangle as the system would place the window: its size
// scaled from the DPI it was stored at to the window's, its left and top
// edges and its size clamped, all reckoned without overflow.
RECT ClampedRect(const WindowRect& stored, uint32_t storedDpi, UINT dpi) {
  const LONG left = Clamped(stored.left, kLeastPlace);
  const LONG top = Clamped(stored.top, kLeastPlace);
  const LONG width = Clamped(ScaledLength(int64_t{stored.right} - stored.left, storedDpi, dpi), 0);
  const LONG height = Clamped(ScaledLength(int64_t{stored.bottom} - stored.top, storedDpi, dpi), 0);
  return {left, top, left + width, top + height};
}

// The place and size stored at the last end, the size at the form's DPI,
// unless the window would lie off every monitor there; never smaller than
// the form.
void RestoreWindowRect() {
  WindowRect stored{};
  if (!LoadWindowRect(&stored))
    return;
  RECT rect = ClampedRect(stored, LoadWindowDpi(), FormDpi());
  if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) == nullptr)
    return;
  rect.right = std::max(rect.right, rect.left + SmallestWindow.cx);
  rect.bottom = std::max(rect.bottom, rect.top + SmallestWindow.cy);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  placement.showCmd = SW_HIDE;
  placement.rcNormalPosition = rect;
  SetWindowPlacement(MainWindow, &placement);
}

// The normal place and size, also of a minimised or maximised window. A
// failure at the end is not told.
void StoreWindowRect(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window, &placement))
    return;
  const RECT& rect = placement.rcNormalPosition;
  if (SaveWindowRect(WindowRect{rect.left, rect.top, rect.right, rect.bottom}) == 0)
    SaveWindowDpi(FormDpi());
}

void LimitWindowSize(MINMAXINFO* limits) {
  // The system asks for the limits already while the window is being created, before the form is
  // measured; its own limits stand until then.
  if (SmallestWindow.cx > 0)
    limits->ptMinTrackSize = {SmallestWindow.cx, SmallestWindow.cy};
}

// Settings first, before the system's own commands.
void EditSystemMenu(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  // Being in the system menu, the item arrives as WM_SYSCOMMAND, not WM_COMMAND.
  InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, ID_MENU_SETTINGS, "設定(&S)");
  DrawMenuBar(window);
}

// The control that had the focus when the window lost it gets it back on
// the next activation.
void RememberFocus() {
  HWND focus = GetFocus();
  // Focus outside the form, or none, leaves LastFocus as it was.
  if (focus != nullptr && IsChild(MainForm, focus))
    LastFocus = focus;
}

void OpenSettingsDialog(HWND window) {
  // -1 means that the dialog could not be created; the window is then destroyed, which ends the
  // program.
  if (DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(DIALOG_SETTING), window, SettingsDialogProc,
                      0) != -1)
    return;
  ShowError(window, "%s", "ダイアログを表示できません。");
  DestroyWindow(window);
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      MainWindowClosing = false;
      EditSystemMenu(window);
      return 0;
    case WM_DESTROY:
      MainWindowClosing = true;
      StoreWindowRect(window);
      ReplaceWindowIcon(window, ICON_SMALL, nullptr);
      ReplaceWindowIcon(window, ICON_BIG, nullptr);
      PostQuitMessage(0);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(window, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SIZE:
      if (MainForm != nullptr)
        MoveWindow(MainForm, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_GETMINMAXINFO:
      LimitWindowSize(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_SETFOCUS:
      SetFocus(MainForm);
      return 0;
    case WM_NCACTIVATE:
      RememberFocus();
      break;
    case WM_SYSCOMMAND:
      if (wParam == ID_MENU_SETTINGS) {
        OpenSettingsDialog(window);
        return 0;
      }
      if (wParam == SC_MINIMIZE)
        RememberFocus();
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool StartApplication(HINSTANCE instance, const char* commandLine) {
  SetMessageBoxInstance(instance);
  // The common controls 6 of the manifest register only the classes asked
  // for: the list view and its header, the one common control of the form.
  const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  RichEditLibrary = LoadLibraryA("RICHED32.DLL");
  if (RichEditLibrary == nullptr) {
    ShowError(nullptr, "%s", "RICHED32.DLL をロードできません。");
    return false;
  }
  if (EnsureSettingsKey() < 0)
    return FailStart("レジストリに登録できません。");
  LoadEditorSettings();
  LoadEncodings();
  CommandLineText = commandLine;
  AppInstance = instance;
  if (!RegisterMainClass(instance))
    return FailStart("ウィンドウクラスを登録できません。");
  MainWindow =
      CreateWindowExA(0, kClassName, kTitle, kMainWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (MainWindow == nullptr)
    return FailStart("ウィンドウを作成できません。");
  MainForm =
      CreateDialogParamA(instance, MAKEINTRESOURCEA(DIALOG_MAIN), MainWindow, MainFormProc, 0);
  if (MainForm == nullptr)
    return FailStart("ダイアログを作成できません。");
  SetWindowIcons(MainWindow, FormDpi());
  FitMainWindowToForm();
  RestoreWindowRect();
  ShowWindow(MainWindow, SW_SHOW);
  ShowWindow(MainForm, SW_SHOW);
  return true;
}

bool IsResultsListKey(const MSG& message) {
  if (message.message != WM_KEYDOWN)
    return false;
  HWND focus = GetFocus();
  if (focus == nullptr || focus != GetDlgItem(MainForm, ID_RESULTS))
    return false;
  // The virtual-key code of a letter is its capital, so J and K match with or without Shift.
  return message.wParam == VK_RETURN || message.wParam == 'J' || message.wParam == 'K';
}

int RunMessageLoop() {
  MSG message{};
  // GetMessageA's -1 (an error) ends the loop rather than dispatching garbage.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (IsResultsListKey(message)) {
      // Goes past IsDialogMessageA, which would take Enter for the default button, and past
      // TranslateMessage, which would also make characters of J and K.
      DispatchMessageA(&message);
      continue;
    }
    if (IsDialogMessageA(MainForm, &message))
      continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // After WM_QUIT, wParam holds the value given to PostQuitMessage, 0 from WM_DESTROY.
  return static_cast<int>(message.wParam);
}
