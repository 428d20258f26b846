// The form at the DPI of its monitor, measured at 144 and 192 DPI against
// 96: the system here has one DPI, so the window is told of another as the
// system tells a window that moved to a monitor of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "fixture.h"
#include "window_dpi.h"

namespace {

using FormDpiTest = AppTest;

struct Control {
  HWND window;
  int id;
  RECT rect;  // in the form's client area
};

// Every control of the form, in template order.
std::vector<Control> Controls(HWND form) {
  std::vector<Control> controls;
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    controls.push_back({child, GetDlgCtrlID(child), rect});
  }
  return controls;
}

RECT ControlRect(HWND form, int id) {
  for (const Control& control : Controls(form))
    if (control.id == id)
      return control.rect;
  ADD_FAILURE() << "no control " << id;
  return {};
}

std::string Describe(const RECT& rect) {
  return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
         std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
}

// Whether every edge of rect lies within tolerance pixels of expected's.
testing::AssertionResult NearRect(const RECT& rect, const RECT& expected, int tolerance = 2) {
  if (std::abs(rect.left - expected.left) <= tolerance &&
      std::abs(rect.top - expected.top) <= tolerance &&
      std::abs(rect.right - expected.right) <= tolerance &&
      std::abs(rect.bottom - expected.bottom) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << Describe(rect) << ", expected about " << Describe(expected);
}

RECT ScaledRect(const RECT& rect, UINT dpi) {
  return {ScaleToDpi(rect.left, dpi), ScaleToDpi(rect.top, dpi), ScaleToDpi(rect.right, dpi),
          ScaleToDpi(rect.bottom, dpi)};
}

// No two controls share a pixel.
testing::AssertionResult NothingOverlaps(HWND form) {
  const std::vector<Control> controls = Controls(form);
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      RECT common{};
      if (IntersectRect(&common, &controls[i].rect, &controls[j].rect))
        return testing::AssertionFailure() << "controls " << i << " (id " << controls[i].id << ") "
                                           << Describe(controls[i].rect) << " and " << j << " (id "
                                           << controls[j].id << ") " << Describe(controls[j].rect);
    }
  }
  return testing::AssertionSuccess();
}

bool IsComboBox(HWND window) {
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  return lstrcmpiA(className, "ComboBox") == 0;
}

// A combo box with its list dropped down, in the form's client area.
RECT DroppedRect(HWND form, int id) {
  RECT rect{};
  SendDlgItemMessageA(form, id, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

SIZE ClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

// The main window moved to a monitor of dpi, the system suggesting the
// window whose client area is clientAt96 scaled. The frame is the one that
// this system draws, at its own DPI.
void MoveToDpi(UINT dpi, SIZE clientAt96) {
  RECT window{};
  GetWindowRect(MainWindow, &window);
  const SIZE client = ClientSize(MainWindow);
  const LONG frameX = window.right - window.left - client.cx;
  const LONG frameY = window.bottom - window.top - client.cy;
  RECT suggested = {window.left, window.top, window.left + ScaleToDpi(clientAt96.cx, dpi) + frameX,
                    window.top + ScaleToDpi(clientAt96.cy, dpi) + frameY};
  SendMessageA(MainWindow, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
}

SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info))
    return {0, 0};
  BITMAP bitmap{};
  GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, bitmap.bmHeight};
}

HICON WindowIcon(WPARAM which) {
  return reinterpret_cast<HICON>(SendMessageA(MainWindow, WM_GETICON, which, 0));
}

LOGFONTA ControlFont(HWND control) {
  LOGFONTA font{};
  GetObjectA(FontOf(control), sizeof font, &font);
  return font;
}

constexpr int kColumns = 4;

std::vector<int> ColumnWidths(HWND form) {
  std::vector<int> widths;
  for (int i = 0; i < kColumns; ++i)
    widths.push_back(static_cast<int>(
        SendDlgItemMessageA(form, ID_RESULTS, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0)));
  return widths;
}

constexpr UINT kOtherDpis[] = {144, 192};

TEST_F(FormDpiTest, AtAnotherDpiEveryControlTakesItsPlaceAt96Scaled) {
  for (const UINT dpi : kOtherDpis) {
    SCOPED_TRACE(dpi);
    TearDown();
    SetUp();
    Start();
    const SIZE client96 = ClientSize(MainWindow);
    const std::vector<Control> at96 = Controls(form);
    const RECT dropped96 = DroppedRect(form, ID_STRINGS);
    const LOGFONTA font96 = ControlFont(GetDlgItem(form, ID_LOCATION));
    const std::vector<int> columns96 = ColumnWidths(form);
    ASSERT_TRUE(NothingOverlaps(form));

    MoveToDpi(dpi, client96);
    const SIZE client = ClientSize(MainWindow);
    EXPECT_NEAR(client.cx, ScaleToDpi(client96.cx, dpi), 1);
    EXPECT_NEAR(client.cy, ScaleToDpi(client96.cy, dpi), 1);
    const LOGFONTA font = ControlFont(GetDlgItem(form, ID_LOCATION));
    const std::vector<Control> now = Controls(form);
    ASSERT_EQ(now.size(), at96.size());
    for (size_t i = 0; i < now.size(); ++i) {
      SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(now[i].id));
      RECT expected = ScaledRect(at96[i].rect, dpi);
      if (IsComboBox(now[i].window)) {
        // A combo box makes its height itself: its font's height and a frame
        // that the system here draws at its own DPI.
        const LONG least = at96[i].rect.bottom - at96[i].rect.top + font96.lfHeight - font.lfHeight;
        EXPECT_GE(now[i].rect.bottom - now[i].rect.top, least);
        EXPECT_LE(now[i].rect.bottom, expected.bottom);
        expected.bottom = now[i].rect.bottom;
      }
      EXPECT_TRUE(NearRect(now[i].rect, expected));
    }
    EXPECT_TRUE(NothingOverlaps(form));
    // The list of the search strings reaches as far down, scaled. This system
    // measures a list from the field's top when it makes it but from the
    // field's foot when it is moved: it may end a field's height short.
    const RECT dropped = DroppedRect(form, ID_STRINGS);
    const RECT strings = ControlRect(form, ID_STRINGS);
    const RECT scaledDropped = ScaledRect(dropped96, dpi);
    EXPECT_LE(dropped.bottom, scaledDropped.bottom + 2);
    EXPECT_GE(dropped.bottom, scaledDropped.bottom - (strings.bottom - strings.top) - 2);

    EXPECT_EQ(font.lfHeight, ScaleToDpi(font96.lfHeight, dpi));
    EXPECT_STREQ(font.lfFaceName, font96.lfFaceName);
    for (const Control& control : now)
      EXPECT_EQ(FontOf(control.window), FontOf(GetDlgItem(form, ID_LOCATION)))
          << "id " << control.id;

    const std::vector<int> columns = ColumnWidths(form);
    for (int i = 0; i < kColumns; ++i)
      EXPECT_NEAR(columns[i], ScaleToDpi(columns96[i], dpi), 1) << "column " << i;

    EXPECT_EQ(ButtonFace(form), SearchFaceIcon);
    const SIZE face = IconSize(SearchFaceIcon);
    EXPECT_EQ(face.cx, ScaleToDpi(80, dpi));
    EXPECT_EQ(face.cy, ScaleToDpi(11, dpi));
    EXPECT_EQ(IconSize(WindowIcon(ICON_SMALL)).cx, ScaleToDpi(16, dpi));
    EXPECT_EQ(IconSize(WindowIcon(ICON_BIG)).cx, ScaleToDpi(32, dpi));

    RECT window{};
    GetWindowRect(MainWindow, &window);
    MINMAXINFO limits{};
    SendMessageA(MainWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_NEAR(limits.ptMinTrackSize.x, window.right - window.left, 1) << "the template's size";
    EXPECT_NEAR(limits.ptMinTrackSize.y, window.bottom - window.top, 1);
  }
}

// A search running as the DPI changes keeps its stop face, of the new DPI,
// and gets the search face of that DPI back at its end.
TEST_F(FormDpiTest, TheButtonKeepsTheFaceOfTheSearchsStateAtTheNewDpi) {
  TempFolder folder;
  for (int i = 0; i < 300; ++i)
    folder.WriteFile("f" + std::to_string(i) + ".txt", "hit\n");
  Start();
  SetControlText(form, ID_LOCATION, folder.path());
  SetControlText(form, ID_FILETYPES, "*");
  SetControlText(form, ID_STRINGS, "hit");
  DialogCloser information("Information");  // a stop before the first row finds nothing
  // The worker waits for this thread at its first row: the search runs on
  // until this thread pumps.
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_EQ(SearchRunning, 1);
  MoveToDpi(144, ClientSize(MainWindow));
  EXPECT_EQ(ButtonFace(form), StopFaceIcon);
  EXPECT_EQ(IconSize(StopFaceIcon).cx, 120);
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
  EXPECT_EQ(ButtonFace(form), SearchFaceIcon);
  EXPECT_EQ(IconSize(SearchFaceIcon).cx, 120);
}

// The controls that end a row at the right margin.
constexpr int kRowEnds[] = {ID_BROWSE,        ID_SUBFOLDERS, ID_OR,
                            ID_SEARCH_BUTTON, ID_RESULTS,    ID_PREVIEW};

// How far each edge of a control moves when the form grows by wider x taller:
// the fields and the status line widen, the buttons and boxes right of them
// move along, the list takes the height and the preview stays at the bottom;
// the labels and the row of search conditions stay.
RECT MovedEdges(int id, LONG wider, LONG taller) {
  switch (id) {
    case ID_LOCATION:
    case ID_FILETYPES:
    case ID_STRINGS:
    case ID_STATUS:
      return {0, 0, wider, 0};
    case ID_CLEAR:
    case ID_BROWSE:
    case ID_SUBFOLDERS:
    case ID_REGEX:
    case ID_AND:
    case ID_OR:
    case ID_SEARCH_BUTTON:
      return {wider, 0, wider, 0};
    case ID_RESULTS:
      return {0, 0, wider, taller};
    case ID_PREVIEW:
      return {0, taller, wider, taller};
  }
  return {0, 0, 0, 0};
}

TEST_F(FormDpiTest, AtEachDpiTheFieldsWidenToTheRightMarginAsTheWindowGrows) {
  for (const UINT dpi : {96u, 144u, 192u}) {
    SCOPED_TRACE(dpi);
    TearDown();
    SetUp();
    Start();
    const SIZE client96 = ClientSize(MainWindow);
    const LONG margin96 = client96.cx - ControlRect(form, ID_BROWSE).right;
    if (dpi != kBaseDpi)
      MoveToDpi(dpi, client96);
    const std::vector<Control> least = Controls(form);
    RECT window{};
    GetWindowRect(MainWindow, &window);
    constexpr LONG kWider = 500, kTaller = 200;
    SetWindowPos(MainWindow, nullptr, 0, 0, window.right - window.left + kWider,
                 window.bottom - window.top + kTaller, SWP_NOMOVE | SWP_NOZORDER);

    const SIZE client = ClientSize(MainWindow);
    for (const int id : kRowEnds)
      EXPECT_NEAR(ControlRect(form, id).right, client.cx - ScaleToDpi(margin96, dpi), 2)
          << "id " << id;
    const std::vector<Control> grown = Controls(form);
    ASSERT_EQ(grown.size(), least.size());
    for (size_t i = 0; i < grown.size(); ++i) {
      const RECT& before = least[i].rect;
      const RECT moved = MovedEdges(grown[i].id, kWider, kTaller);
      const RECT expected = {before.left + moved.left, before.top + moved.top,
                             before.right + moved.right, before.bottom + moved.bottom};
      EXPECT_TRUE(NearRect(grown[i].rect, expected, 0))
          << "control " << i << ", id " << grown[i].id;
    }
    EXPECT_TRUE(NothingOverlaps(form));

    SetWindowPos(MainWindow, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    const std::vector<Control> again = Controls(form);
    for (size_t i = 0; i < again.size(); ++i)
      EXPECT_TRUE(NearRect(again[i].rect, least[i].rect, 0)) << "back, control " << i;
  }
}

}  // namespace
