#include "form_layout.h"

#include <algorithm>

#include "resource.h"
#include "window_dpi.h"

namespace {

// The edges of a control that move with the room the form gains: a field
// widens, a control right of it moves along.
enum Follows : unsigned {
  kLeft = 1,
  kTop = 2,
  kRight = 4,
  kBottom = 8,
};
constexpr unsigned kWidens = kRight;
constexpr unsigned kMovesRight = kLeft | kRight;

struct Anchor {
  int id;
  unsigned follows;
};

// The controls not named here (the labels, the row of search conditions)
// keep their places.
constexpr Anchor kAnchors[] = {
    {ID_LOCATION, kWidens},
    {ID_CLEAR, kMovesRight},
    {ID_BROWSE, kMovesRight},
    {ID_FILETYPES, kWidens},
    {ID_SUBFOLDERS, kMovesRight},
    {ID_STRINGS, kWidens},
    {ID_REGEX, kMovesRight},
    {ID_AND, kMovesRight},
    {ID_OR, kMovesRight},
    {ID_STATUS, kWidens},
    {ID_SEARCH_BUTTON, kMovesRight},
    {ID_RESULTS, kWidens | kBottom},
    {ID_PREVIEW, kWidens | kTop | kBottom},
};

unsigned FollowsOf(int id) {
  for (const Anchor& anchor : kAnchors)
    if (anchor.id == id)
      return anchor.follows;
  return 0;
}

struct PlacedControl {
  HWND control;
  RECT rect;  // in the form's client area at the template's DPI
  unsigned follows;
};

constexpr int kMostControls = 32;

struct FormLayout {
  HWND window = nullptr;        // the form laid out
  UINT templateDpi = kBaseDpi;  // the DPI that the dialog manager made the form at
  UINT dpi = kBaseDpi;
  SIZE form{};         // the client area at the template size and DPI
  LOGFONTA font{};     // the form's font at the template's DPI
  HFONT scaledFont{};  // that font made for dpi, when it is another
  int count = 0;
  PlacedControl controls[kMostControls];
};
FormLayout Layout;

bool IsComboBox(HWND control) {
  char className[16] = "";
  GetClassNameA(control, className, sizeof className);
  return lstrcmpiA(className, "ComboBox") == 0;
}

// A combo box is moved with the height of its list, which its window
// rectangle leaves out. (Some systems answer 0 for the dropped rectangle
// they give: the answer is not looked at.)
RECT ControlRect(HWND form, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  if (IsComboBox(control)) {
    RECT dropped = rect;
    SendMessageA(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    rect.bottom = std::max(rect.bottom, dropped.bottom);
  }
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int AtDpi(int length) { return ScaleBetweenDpis(length, Layout.templateDpi, Layout.dpi); }

RECT PlaceAt(const PlacedControl& placed, LONG grownX, LONG grownY) {
  const RECT& rect = placed.rect;
  RECT place = {AtDpi(rect.left), AtDpi(rect.top), AtDpi(rect.right), AtDpi(rect.bottom)};
  if (placed.follows & kLeft)
    place.left += grownX;
  if (placed.follows & kTop)
    place.top += grownY;
  if (placed.follows & kRight)
    place.right += grownX;
  if (placed.follows & kBottom)
    place.bottom += grownY;
  return place;
}

HFONT FontAtDpi(HWND form) {
  if (Layout.dpi == Layout.templateDpi)
    return reinterpret_cast<HFONT>(SendMessageA(form, WM_GETFONT, 0, 0));
  LOGFONTA font = Layout.font;
  font.lfHeight = AtDpi(font.lfHeight);
  font.lfWidth = AtDpi(font.lfWidth);
  return CreateFontIndirectA(&font);
}

}  // namespace

void RememberFormLayout(HWND form) {
  ForgetFormLayout();
  Layout.window = form;
  Layout.templateDpi = Layout.dpi = WindowDpi(form);
  RECT client{};
  GetClientRect(form, &client);
  Layout.form = {client.right, client.bottom};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(form, WM_GETFONT, 0, 0)), sizeof Layout.font,
             &Layout.font);
  Layout.count = 0;
  for (HWND control = GetWindow(form, GW_CHILD); control != nullptr && Layout.count < kMostControls;
       control = GetWindow(control, GW_HWNDNEXT))
    Layout.controls[Layout.count++] = {control, ControlRect(form, control),
                                       FollowsOf(GetDlgCtrlID(control))};
}

UINT FormDpi() { return Layout.dpi; }

SIZE FormTemplateSize() { return {AtDpi(Layout.form.cx), AtDpi(Layout.form.cy)}; }

void ScaleFormLayout(HWND form, UINT dpi) {
  Layout.dpi = dpi;
  HFONT font = FontAtDpi(form);
  for (int i = 0; i < Layout.count; ++i)
    SendMessageA(Layout.controls[i].control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // The controls no longer draw in the font made for the last DPI.
  if (Layout.scaledFont != nullptr)
    DeleteObject(Layout.scaledFont);
  Layout.scaledFont = dpi == Layout.templateDpi ? nullptr : font;
  RECT client{};
  GetClientRect(form, &client);
  LayOutForm(form, client.right, client.bottom);
}

void LayOutForm(HWND form, int width, int height) {
  // The form is sized once before its set-up, while nothing is remembered.
  if (form != Layout.window)
    return;
  // Never smaller than the template: the controls would cover each other.
  const SIZE least = FormTemplateSize();
  const LONG grownX = std::max<LONG>(width - least.cx, 0);
  const LONG grownY = std::max<LONG>(height - least.cy, 0);
  for (int i = 0; i < Layout.count; ++i) {
    const RECT place = PlaceAt(Layout.controls[i], grownX, grownY);
    MoveWindow(Layout.controls[i].control, place.left, place.top, place.right - place.left,
               place.bottom - place.top, TRUE);
  }
}

void ForgetFormLayout() {
  if (Layout.scaledFont != nullptr)
    DeleteObject(Layout.scaledFont);
  Layout = FormLayout{};
}
