#include "window_dpi.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using LoadIconScaledFunction = HRESULT(WINAPI*)(HINSTANCE, const wchar_t*, int, int, HICON*);

// A function that older systems lack, or nullptr. The cast goes through the
// generic function type, which any function pointer converts from without
// a warning.
template <typename Function>
Function SystemFunction(HMODULE module, const char* name) {
  return module != nullptr ? reinterpret_cast<Function>(
                                 reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                           : nullptr;
}

template <typename Function>
Function UserFunction(const char* name) {
  return SystemFunction<Function>(GetModuleHandleA("user32.dll"), name);
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr)
    ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  static const auto forWindow = UserFunction<GetDpiForWindowFunction>("GetDpiForWindow");
  const UINT dpi = forWindow != nullptr && window != nullptr ? forWindow(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

void AdjustWindowRectForWindow(HWND window, RECT* rect, DWORD style, DWORD exStyle) {
  static const auto forDpi = UserFunction<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  if (forDpi == nullptr || !forDpi(rect, style, FALSE, exStyle, WindowDpi(window)))
    AdjustWindowRectEx(rect, style, FALSE, exStyle);
}

HICON LoadIconForDpi(HINSTANCE module, int id, int size, UINT dpi) {
  // The common controls 6, which the program's manifest makes the ones of
  // this name, have it; the older ones of the system folder do not.
  static const auto loadScaled =
      SystemFunction<LoadIconScaledFunction>(LoadLibraryA("comctl32.dll"), "LoadIconWithScaleDown");
  const int pixels = ScaleToDpi(size, dpi);
  HICON icon = nullptr;
  if (loadScaled == nullptr ||
      FAILED(loadScaled(module, MAKEINTRESOURCEW(id), pixels, pixels, &icon)))
    return nullptr;
  return icon;
}
