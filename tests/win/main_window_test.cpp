// The main window and the search form, as the program starts them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "fixture.h"
#include "input/location.h"
#include "unicode_fixture.h"

namespace {

using MainWindowTest = AppTest;

// Fills the form's three fields of a search.
void FillSearch(HWND form, const std::string& location, const std::string& fileTypes,
                const std::string& strings) {
  // The check boxes are left as they are, and no search starts until ID_SEARCH_BUTTON is sent.
  SetControlText(form, ID_LOCATION, location);
  SetControlText(form, ID_FILETYPES, fileTypes);
  SetControlText(form, ID_STRINGS, strings);
}

TEST_F(MainWindowTest, FirstRunShowsTheDefaults) {
  Start();
  EXPECT_TRUE(KeyExists(kTestKey));
  EXPECT_EQ(ControlText(form, ID_LOCATION), "");
  EXPECT_EQ(ControlText(form, ID_FILETYPES), "*.H *.C *.CPP");
  // The default types are just the text of the combo box; its history list is still empty.
  EXPECT_EQ(SendDlgItemMessageA(form, ID_FILETYPES, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(ControlText(form, ID_STRINGS), "");
  EXPECT_TRUE(Checked(form, ID_SUBFOLDERS));
  EXPECT_TRUE(Checked(form, ID_AND));
  for (int id : {ID_OR, ID_BINARY, ID_MATCH_CASE, ID_MATCH_WIDTH})
    EXPECT_FALSE(Checked(form, id)) << id;
  HWND strings = GetDlgItem(form, ID_STRINGS);
  // A combo box with an edit gives the focus to that child window, so both handles are accepted.
  EXPECT_TRUE(GetFocus() == strings || IsChild(strings, GetFocus())) << "the combo box's edit";
  EXPECT_EQ(ButtonFace(form), SearchFaceIcon);
  // Were the icon null, the comparison above could pass with a button that has no face.
  EXPECT_NE(SearchFaceIcon, nullptr);
  EXPECT_EQ(std::string(EditorPathText), "C:\\Windows\\NotePad.exe");
  EXPECT_EQ(std::string(EditorOptionText), "$F");
}

RECT ChildRect(HWND form, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(form, id), &rect);
  // A RECT is laid out as two POINTs, hence the count of 2. In the form's own coordinates the
  // result does not change when the main window moves.
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST_F(MainWindowTest, TheFormFillsTheWindowAndTheResultsFollowItsSize) {
  Start();
  char className[32] = "";
  GetClassNameA(MainWindow, className, sizeof className);
  EXPECT_STREQ(className, "kestrine");
  EXPECT_EQ(WindowText(MainWindow), "Kestrine 1.76");
  const LONG_PTR style = GetWindowLongPtrA(MainWindow, GWL_STYLE);
  EXPECT_TRUE((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) ==
              (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(IsWindowVisible(MainWindow) && IsWindowVisible(form));

  RECT client{}, formRect{};
  GetClientRect(MainWindow, &client);
  GetWindowRect(form, &formRect);
  // A client rectangle starts at 0,0, so its right and bottom are already the width and height to
  // compare with the form's.
  EXPECT_EQ(client.right, formRect.right - formRect.left);
  EXPECT_EQ(client.bottom, formRect.bottom - formRect.top);
  RECT window{};
  GetWindowRect(MainWindow, &window);
  MINMAXINFO limits{};
  // Asks the window directly for its limits; at this point it still has the size it started with,
  // which must be the least one.
  SendMessageA(MainWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, window.right - window.left) << "never smaller than the form";
  EXPECT_EQ(limits.ptMinTrackSize.y, window.bottom - window.top);

  // Taken before the window grows, as the places that the checks below start from.
  const RECT list = ChildRect(form, ID_RESULTS), preview = ChildRect(form, ID_PREVIEW);
  const RECT button = ChildRect(form, ID_SEARCH_BUTTON), status = ChildRect(form, ID_STATUS);
  // With SWP_NOMOVE the two zeros are ignored: the window grows by 200 to the right and 120
  // downwards.
  SetWindowPos(MainWindow, nullptr, 0, 0, window.right - window.left + 200,
               window.bottom - window.top + 120, SWP_NOMOVE | SWP_NOZORDER);
  const RECT grownList = ChildRect(form, ID_RESULTS), grownPreview = ChildRect(form, ID_PREVIEW);
  // The list takes up the growth in both directions. The preview keeps its height, so it moves
  // down by the whole 120 and gains just the 200 in width.
  EXPECT_EQ(grownList.left, list.left);
  EXPECT_EQ(grownList.top, list.top);
  EXPECT_EQ(grownList.right, list.right + 200);
  EXPECT_EQ(grownList.bottom, list.bottom + 120);
  EXPECT_EQ(grownPreview.top, preview.top + 120);
  EXPECT_EQ(grownPreview.bottom - grownPreview.top, preview.bottom - preview.top);
  EXPECT_EQ(grownPreview.right, preview.right + 200);
  // The line above widens too, its button moving along (form_dpi_test.cpp
  // checks every control).
  const RECT buttonNow = ChildRect(form, ID_SEARCH_BUTTON), statusNow = ChildRect(form, ID_STATUS);
  // The button keeps its distance from the right edge, and the status text fills the room gained.
  EXPECT_EQ(buttonNow.left, button.left + 200);
  EXPECT_EQ(buttonNow.top, button.top);
  EXPECT_EQ(statusNow.left, status.left);
  EXPECT_EQ(statusNow.right, status.right + 200);
}

TEST_F(MainWindowTest, SystemMenuHasSettingsFirstAndTheSizingCommands) {
  Start();
  // FALSE returns the window's own copy of the menu, the one that holds the added command; TRUE
  // would reset it.
  HMENU menu = GetSystemMenu(MainWindow, FALSE);
  char text[64] = "";
  GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), "設定(&S)");
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(ID_MENU_SETTINGS));
  // GetMenuState returns -1 for a command that the menu does not hold.
  for (UINT kept : {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE})
    EXPECT_NE(GetMenuState(menu, kept, MF_BYCOMMAND), static_cast<UINT>(-1)) << kept;
}

// Builds the 16 bytes of a stored WindowRect: four 32-bit edges in the order left, top, right,
// bottom. The right and bottom are edges, not a width and height.
std::string RectBytes(LONG left, LONG top, LONG right, LONG bottom) {
  const int32_t edges[4] = {left, top, right, bottom};
  return std::string(reinterpret_cast<const char*>(edges), sizeof edges);
}

TEST_F(MainWindowTest, TheWindowsPlaceIsStoredAtTheEndAndRestoredAtTheStart) {
  Start();
  RECT window{};
  GetWindowRect(MainWindow, &window);
  // Moves and grows the window first, so that a stored default place could not pass for the
  // current one.
  SetWindowPos(MainWindow, nullptr, 40, 30, window.right - window.left + 100,
               window.bottom - window.top + 50, SWP_NOZORDER);
  // Read again, since the system may adjust the place asked for; what must be stored is the place
  // the window really has.
  GetWindowRect(MainWindow, &window);
  // The place is written while the window is destroyed, so the value is fetched after this call.
  DestroyWindow(MainWindow);
  const auto stored = Fetch("WindowRect");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(stored->bytes, RectBytes(window.left, window.top, window.right, window.bottom));

  // Partly off the screen is still on a monitor.
  for (const POINT corner : {POINT{60, 50}, POINT{-200, -20}}) {
    SCOPED_TRACE(corner.x);
    // Each pass needs a fixture of its own, torn down and set up by hand. The value has to be
    // stored before Start, which reads it.
    TearDown();
    SetUp();
    Store("WindowRect", REG_BINARY, RectBytes(corner.x, corner.y, corner.x + 900, corner.y + 700));
    Start();
    GetWindowRect(MainWindow, &window);
    EXPECT_EQ(window.left, corner.x);
    EXPECT_EQ(window.top, corner.y);
    EXPECT_EQ(window.right - window.left, 900);
    EXPECT_EQ(window.bottom - window.top, 700);
  }
}

// The system clamps a window's place to 16 bits and its size to 32767: a
// stored place is checked as the window would take it.
TEST_F(MainWindowTest, AStoredPlaceOffEveryMonitorOrMalformedIsIgnored) {
  // A start with nothing stored gives the default size that every refused place must fall back to.
  Start();
  RECT fresh{};
  GetWindowRect(MainWindow, &fresh);
  constexpr LONG kLeast = INT32_MIN, kMost = INT32_MAX;
  // For the top far above, -16777216 is clamped to -32768 and the height to 32767. The bottom then
  // lies at -1, above a monitor that begins at 0, although the stored rectangle covers the screen.
  // \"No width\" runs from 60 to 40, \"too short\" keeps 12 of the 16 bytes, and the width past 32
  // bits would overflow if the edges were subtracted as LONG.
  const struct {
    const char* what;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {"off every monitor", REG_BINARY, RectBytes(-30000, -30000, -29000, -29000)},
      {"no width", REG_BINARY, RectBytes(60, 50, 40, 700)},
      {"too short", REG_BINARY, RectBytes(60, 50, 900, 700).substr(0, 12)},
      {"too long", REG_BINARY, RectBytes(60, 50, 900, 700) + '\0'},
      {"no bytes", REG_BINARY, ""},
      {"as a text", REG_SZ, RectBytes(60, 50, 900, 700)},
      {"the least corners, over the screen until clamped", REG_BINARY,
       RectBytes(kLeast, kLeast, 100, 100)},
      {"a top far above, over the screen until clamped", REG_BINARY,
       RectBytes(0, -16777216, 1000, 1000)},
      {"a width past 32 bits", REG_BINARY, RectBytes(kLeast, 0, kMost, 700)},
      {"a left edge past 16 bits", REG_BINARY, RectBytes(40000, 50, 41000, 700)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Store("WindowRect", c.type, c.bytes);
    Start();
    RECT window{};
    GetWindowRect(MainWindow, &window);
    // The size is compared with the default one; of the place it is enough that it touches some
    // monitor.
    EXPECT_EQ(window.right - window.left, fresh.right - fresh.left);
    EXPECT_EQ(window.bottom - window.top, fresh.bottom - fresh.top);
    EXPECT_NE(MonitorFromWindow(MainWindow, MONITOR_DEFAULTTONULL), nullptr);
  }
}

// Gives the number's four bytes as they lie in memory, which is how the registry keeps a
// REG_DWORD: 144 is 90 00 00 00.
std::string NumberBytes(uint32_t number) {
  return std::string(reinterpret_cast<const char*>(&number), sizeof number);
}

// The size stored at one DPI is the same size at another: a place stored
// before the DPI was kept is of 96 DPI, as is one whose DPI is unusable.
TEST_F(MainWindowTest, AStoredSizeIsScaledFromTheDpiItWasStoredAt) {
  // Every row must come out as 900 by 700, the size at 96 DPI: 1800 * 96 / 192 = 900, 1350 * 96 /
  // 144 = 900 and 450 * 96 / 48 = 900. A DPI of 0 or of the wrong type counts as 96, so the size
  // is taken unscaled.
  const struct {
    const char* what;
    DWORD type;
    std::string dpi;  // empty: no value
    LONG width, height;
  } cases[] = {
      {"an older place, without its DPI", REG_DWORD, "", 900, 700},
      {"at 200 %", REG_DWORD, NumberBytes(192), 1800, 1400},
      {"at 150 %", REG_DWORD, NumberBytes(144), 1350, 1050},
      {"at 50 %", REG_DWORD, NumberBytes(48), 450, 350},
      {"a DPI of 0", REG_DWORD, NumberBytes(0), 900, 700},
      {"a DPI as bytes", REG_BINARY, NumberBytes(192), 900, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Store("WindowRect", REG_BINARY, RectBytes(60, 50, 60 + c.width, 50 + c.height));
    // An empty text leaves the value out altogether, which differs from storing one without bytes.
    if (!c.dpi.empty())
      Store("WindowDpi", c.type, c.dpi);
    Start();
    RECT window{};
    GetWindowRect(MainWindow, &window);
    // The corner is not scaled with the size: it stays at 60,50 whatever DPI was stored.
    EXPECT_EQ(window.left, 60);
    EXPECT_EQ(window.top, 50);
    EXPECT_EQ(window.right - window.left, 900);
    EXPECT_EQ(window.bottom - window.top, 700);
  }
}

// A size at 200 % that would reach onto the screen, at 96 DPI no longer
// does: the place is checked as scaled.
TEST_F(MainWindowTest, APlaceThatScalesOffEveryMonitorIsIgnored) {
  Start();
  RECT fresh{};
  GetWindowRect(MainWindow, &fresh);
  TearDown();
  SetUp();
  // This is 1600 by 1400 at 192 DPI, thus 800 by 700 at 96. Unscaled, its right edge would be at
  // 100, on the screen; scaled, it is at -1500 + 800 = -700.
  Store("WindowRect", REG_BINARY, RectBytes(-1500, 50, 100, 1450));
  Store("WindowDpi", REG_DWORD, NumberBytes(192));
  Start();
  RECT window{};
  GetWindowRect(MainWindow, &window);
  EXPECT_EQ(window.right - window.left, fresh.right - fresh.left);
  EXPECT_EQ(window.bottom - window.top, fresh.bottom - fresh.top);
  EXPECT_NE(MonitorFromWindow(MainWindow, MONITOR_DEFAULTTONULL), nullptr);
}

TEST_F(MainWindowTest, ThePlaceIsStoredWithTheDpiOfTheWindowsMonitor) {
  Start();
  RECT window{};
  GetWindowRect(MainWindow, &window);
  // One and a half times the current size, which is the step from 96 to 144 DPI.
  RECT suggested = {100, 80, 100 + (window.right - window.left) * 3 / 2,
                    80 + (window.bottom - window.top) * 3 / 2};
  // The message is sent by hand with 144 for both axes, so the test needs no second monitor.
  SendMessageA(MainWindow, WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  GetWindowRect(MainWindow, &window);
  EXPECT_TRUE(EqualRect(&window, &suggested)) << "the suggested place is taken";
  DestroyWindow(MainWindow);
  // The place and its DPI are stored together, since the size can be scaled at the next start only
  // when both are known.
  EXPECT_EQ(Fetch("WindowRect")->bytes,
            RectBytes(window.left, window.top, window.right, window.bottom));
  const auto dpi = Fetch("WindowDpi");
  ASSERT_TRUE(dpi.has_value());
  EXPECT_EQ(dpi->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(dpi->bytes, NumberBytes(144));
}

TEST_F(MainWindowTest, CommandLinePlacesReplaceTheStoredLocation) {
  // Stored before Start, so that there is a location which the command line has to replace.
  StoreText("Target", "stored");
  TempFolder folder;
  char normalized[kPathBufferSize];
  ASSERT_EQ(NormalizeLocation(folder.path().c_str(), normalized), 0);
  Start("\"" + folder.path() + "\" no-such-place");
  // The folder that exists is shown normalized. The place that does not exist is kept as typed,
  // and gains the quotes it was given without.
  EXPECT_EQ(ControlText(form, ID_LOCATION),
            "\"" + std::string(normalized) + "\" \"no-such-place\"");
}

TEST_F(MainWindowTest, RefusedCommandLineWarnsAndLeavesTheLocationEmpty) {
  StoreText("Target", "stored");
  // Made before Start, because the warning comes up while Start is still running and has to be
  // closed for it to go on.
  DialogCloser warnings("Warning");
  Start("\"unclosed");
  EXPECT_EQ(warnings.closed(), 1);
  EXPECT_EQ(ControlText(form, ID_LOCATION), "") << "the stored location is not loaded instead";
}

TEST_F(MainWindowTest, WithoutACommandLineTheStoredLocationIsLoaded) {
  // The value holds its own quotes, and they reach the field unchanged.
  StoreText("Target", "\"C:\\WORK\"");
  Start();
  EXPECT_EQ(ControlText(form, ID_LOCATION), "\"C:\\WORK\"");
}

TEST_F(MainWindowTest, SearchAppendsRowsWhileTheWindowStaysLive) {
  TempFolder folder;
  const std::string a = folder.WriteFile("a.txt", "x\nhit\n");
  // Holds the string too, but its name does not match *.TXT. The types are compared without regard
  // to case, since a.txt does match.
  folder.WriteFile("b.dat", "hit\n");
  Start();
  FillSearch(form, "\"" + folder.path() + "\"", "*.TXT", "hit");

  // The call returns while the search is still running, so the state of the controls during a
  // search can be checked before any message is pumped.
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  EXPECT_EQ(SearchRunning, 1);
  EXPECT_EQ(ButtonFace(form), StopFaceIcon);
  for (int id : {ID_LOCATION, ID_CLEAR, ID_BROWSE, ID_FILETYPES, ID_SUBFOLDERS, ID_STRINGS,
                 ID_REGEX, ID_AND, ID_OR, ID_BINARY, ID_MATCH_CASE, ID_MATCH_WIDTH})
    EXPECT_FALSE(Enabled(form, id)) << id;
  EXPECT_TRUE(Enabled(form, ID_SEARCH_BUTTON) && Enabled(form, ID_RESULTS));
  // The focus goes to the list, as the fields are disabled and a disabled control cannot take
  // keys.
  EXPECT_EQ(GetFocus(), GetDlgItem(form, ID_RESULTS));
  // The messages of the search are handled here; without pumping, it could not give its rows to
  // the form or end.
  ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));

  ASSERT_EQ(RowCount(form), 1);
  EXPECT_EQ(RowText(form, 0, 0), "a.txt");
  EXPECT_EQ(RowText(form, 0, 1), "2");
  EXPECT_EQ(RowText(form, 0, 2), a);
  EXPECT_EQ(ListSelectedRow(GetDlgItem(form, ID_RESULTS)), 0);
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "x\r\nhit\r\n")
      << "the first row is selected and previewed";
  const std::string summary = ControlText(form, ID_STATUS);
  // One row in one file: b.dat, left out by its type, is not counted.
  EXPECT_EQ(summary.rfind("1 行 / 1 ファイル / ", 0), 0u) << summary;
  // In code page 932 the blank and 秒 take 1 + 2 = 3 bytes.
  EXPECT_EQ(summary.substr(summary.size() - 3), " 秒") << "the summary stays, without a stop";
  EXPECT_TRUE(Enabled(form, ID_LOCATION) && Enabled(form, ID_MATCH_CASE));
  EXPECT_EQ(ButtonFace(form), SearchFaceIcon);

  // The stored bytes include the text's final null, which the joined string lacks and so gets
  // added.
  EXPECT_EQ(Fetch("Target")->bytes, "\"" + folder.path() + "\"" + std::string(1, '\0'));
  // A count one above the text's length takes in the literal's own null: 5 characters and 1.
  EXPECT_EQ(Fetch("Pattern-00")->bytes, std::string("*.TXT", 6));
  EXPECT_EQ(Fetch("Index-00")->bytes, std::string("hit", 4));
  EXPECT_EQ(Fetch("Mode")->bytes, std::string("\x01\0\0\0", 4));
  EXPECT_EQ(ControlText(form, ID_STRINGS), "hit") << "the histories are reloaded";
}

// UTF-8 and UTF-16 files are searched in their own encodings, rows and
// preview as for Shift-JIS, until the settings turn it off.
TEST_F(MainWindowTest, SearchReadsUtf8AndUtf16FilesInTheirEncodings) {
  TempFolder folder;
  const std::string utf8 = folder.WriteFile("a.txt", "\xEF\xBB\xBF" + Utf8Of(kFourLinesAndAiu));
  const std::string utf16 = folder.WriteFile("b.txt", Utf16Of(kFourLinesAndAiu, false));
  Start();
  SetControlText(form, ID_LOCATION, "\"" + utf8 + "\"");
  SetControlText(form, ID_FILETYPES, "*.TXT");
  for (const char* strings : {"abc", "ｱｲｳ"}) {
    SetControlText(form, ID_STRINGS, strings);
    SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
    ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
    ASSERT_EQ(RowCount(form), std::string(strings) == "abc" ? 4 : 1) << strings;
    EXPECT_EQ(RowText(form, 0, 1), std::string(strings) == "abc" ? "1" : "5") << strings;
    EXPECT_EQ(RowText(form, 0, 2), utf8);
  }
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "日本語のabcです\r\nabc\r\nアイウ")
      << "lines 3 to 5 of the row on line 5";

  SetControlText(form, ID_LOCATION, "\"" + folder.path() + "\"");
  SetControlText(form, ID_STRINGS, "abc");
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
  ASSERT_EQ(RowCount(form), 8);
  // The order of the two files is not fixed. Each gives four rows in a block, so the UTF-16 file's
  // rows start at 0 or at 4, and row 0 tells which.
  const int utf16Row = RowText(form, 0, 2) == utf16 ? 0 : 4;
  EXPECT_EQ(RowText(form, utf16Row, 2), utf16);
  EXPECT_EQ(RowText(form, utf16Row + 3, 1), "4");
  EXPECT_EQ(RowText(form, utf16Row + 1, 3), "テストabc") << "the line's text, in code page 932";
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "あabc\r\nテストabc\r\n日本語のabcです\r\nabc\r\nアイウ")
      << "row 0, with no mark";

  // Switched off between the search and the next selection: the rows on show come from a search
  // that still detected encodings.
  DetectEncodings = false;
  SelectListRow(GetDlgItem(form, ID_RESULTS), utf16Row + 3);
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "テストabc\r\n日本語のabcです\r\nabc\r\nアイウ")
      << "a file is shown as the search read it, whatever the setting says since";
  // The new search does follow the setting, and so reads the files as Shift-JIS.
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
  // The setting is a global that outlives this test, so it is put back, but not before the search
  // has ended.
  DetectEncodings = true;
  EXPECT_EQ(RowCount(form), 1) << "as Shift-JIS, only one line of the UTF-8 file holds abc";
}

TEST_F(MainWindowTest, TheSummarysTimeLeavesOutTheTimeTheAccessLogStayedOpen) {
  TempFolder folder;
  folder.WriteFile("a.txt", "hit\n");
  Start();
  // Leaves the access log open for 2500 ms before closing it.
  DialogCloser log("注意", 2500);
  // The missing folder gives the log an entry, without which it would not open.
  SetControlText(form, ID_LOCATION,
                 "\"" + folder.path() + "\" \"" + folder.Child("missing") + "\"");
  SetControlText(form, ID_FILETYPES, "*");
  SetControlText(form, ID_STRINGS, "hit");
  const ULONGLONG start = GetTickCount64();
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
  ASSERT_EQ(log.closed(), 1);
  // Shows that the log really held up the search; otherwise the small time below would prove
  // nothing.
  ASSERT_GE(GetTickCount64() - start, 2500u);
  const std::string summary = ControlText(form, ID_STATUS);
  const size_t seconds = summary.rfind(" 秒");
  ASSERT_NE(seconds, std::string::npos) << summary;
  // Takes the text between the last two blanks: of a summary ending in \" / 0.5 秒\" it leaves 0.5.
  const size_t number = summary.rfind(' ', seconds - 1) + 1;
  // The limit lies below the 2500 ms of waiting, so a time that included them would fail.
  EXPECT_LT(std::atof(summary.substr(number, seconds - number).c_str()), 2.0) << summary;
}

TEST_F(MainWindowTest, StopEndsTheSearchEarly) {
  TempFolder folder;
  for (int i = 0; i < 300; ++i)
    folder.WriteFile("f" + std::to_string(i) + ".txt", "hit\n");
  Start();
  FillSearch(form, folder.path(), "*", "hit");
  // Catches the message that a search without any row ends with.
  DialogCloser information("Information");

  // The worker waits for the UI thread at its first row, so the stop comes first.
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  // The first command started the search and this one stops it. The third must neither start
  // another search nor turn the button's face back while the stop is under way.
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  EXPECT_EQ(ButtonFace(form), StopFaceIcon);
  EXPECT_FALSE(Enabled(form, ID_LOCATION));
  ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
  // The row at which the worker was waiting may still arrive, so both 0 and 1 are right, and the
  // message below is expected just for 0.
  EXPECT_LE(RowCount(form), 1);
  EXPECT_EQ(information.closed(), RowCount(form) == 0 ? 1 : 0);
  EXPECT_TRUE(Enabled(form, ID_LOCATION));
  EXPECT_EQ(ButtonFace(form), SearchFaceIcon);
}

TEST_F(MainWindowTest, RowsAndCountsShowWhileSearchingAndAStopKeepsTheRowsSoFar) {
  // Many files: each costs the search an opening, so that it outlasts the
  // first looks of the form by far.
  TempFolder folder;
  std::string lines;
  for (int i = 0; i < 100; ++i)
    lines += "hit\n";
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i)
    folder.WriteFile("f" + std::to_string(i) + ".txt", lines);
  Start();
  FillSearch(form, folder.path(), "*", "hit");

  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  // The status while searching names the folder after the count of files, with a full-width space
  // between.
  const std::string counting = " ファイル　" + folder.path();
  // Waits for a row and the count together, as either may show first.
  ASSERT_TRUE(PumpProgramUntil([&] {
    return RowCount(form) > 0 && ControlText(form, ID_STATUS).find(counting) != std::string::npos;
  })) << ControlText(form, ID_STATUS);
  ASSERT_EQ(SearchRunning, 1) << "the tree is searched in more than one look";
  const std::string status = ControlText(form, ID_STATUS);
  // The status must begin with the count of rows, digits and commas alone: in \"1,200 行 / \" both
  // searches give 5.
  EXPECT_EQ(status.find(" 行 / "), status.find_first_not_of("0123456789,")) << status;

  // The same button stops a running search.
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
  const int rows = RowCount(form);
  EXPECT_GT(rows, 0);
  // The threads may have scanned every file by now: a stop while the last
  // rows are given out keeps them all.
  EXPECT_LE(rows, kFiles * 100);
  // Compares the list with the store behind it: a stop may cut the search short, but must not
  // leave stored rows out of the list.
  EXPECT_EQ(static_cast<size_t>(rows), ResultHits.Count()) << "every stored row is shown";
  EXPECT_EQ(RowText(form, rows - 1, 0).substr(0, 1), "f");
  const std::string summary = ControlText(form, ID_STATUS);
  // The ending takes 7 bytes in code page 932: three for \" / \" and two for each kanji.
  EXPECT_EQ(summary.substr(summary.size() - 7), " / 中止") << summary;
  // The rows added later have not moved the selection from the first one.
  EXPECT_EQ(ListSelectedRow(GetDlgItem(form, ID_RESULTS)), 0);
}

TEST_F(MainWindowTest, ASearchWhoseSettingsCannotBeStoredEndsTheProgram) {
  TempFolder folder;
  folder.WriteFile("a.txt", "hit\n");
  Start();
  SetControlText(form, ID_LOCATION, folder.path());
  SetControlText(form, ID_STRINGS, "hit");
  // Removed after Start, which needs the key, so the failure falls on the storing at the start of
  // the search.
  RemoveTestKey();  // every write now fails
  DialogCloser errors("Error");
  bool quit = false;
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  // The third argument is set when the program asks to quit, which also ends the wait through the
  // condition.
  PumpProgramUntil([&] { return quit; }, 10000, &quit);
  EXPECT_TRUE(quit);
  EXPECT_EQ(errors.closed(), 1);
  EXPECT_FALSE(IsWindow(MainWindow) || IsWindow(form));
}

// The fields' limits count characters here, and a text set by a message
// passes them anyway: a text longer than its buffer is refused, not cut.
TEST_F(MainWindowTest, AFieldLongerThanItsBufferRefusesTheSearchAndStoresNothing) {
  TempFolder folder;
  folder.WriteFile("a.txt", "hit\n");
  // Each kanji is one character but two bytes, so 130 of them make 260 bytes and 1030 make 2060:
  // too long for their buffers although the count of characters looks small.
  auto kanji = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "\x8C\x9F";  // 検
    return text;
  };
  const std::string location = "\"" + folder.path() + "\"";
  struct Case {
    const char* what;
    std::string location, fileTypes, strings;
  } cases[] = {
      {"130 kanji", location, "*", kanji(130)},
      {"1030 kanji in the location", location + " " + kanji(1030), "*", "hit"},
      {"260 bytes of file types", location, std::string(260, '*'), "hit"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run in one session. As every search is refused, the values must still be missing
    // after the last case as after the first.
    FillSearch(form, c.location, c.fileTypes, c.strings);
    DialogCloser warnings("Warning");
    SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
    ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
    EXPECT_EQ(warnings.closed(), 1);
    EXPECT_EQ(RowCount(form), 0);
    // The fields are stored together or not at all: one that is too long keeps the others from
    // being stored as well.
    for (const char* name : {"Target", "Pattern-00", "Index-00", "Mode"})
      EXPECT_FALSE(Fetch(name)) << name;
    EXPECT_TRUE(Enabled(form, ID_LOCATION));
  }
}

// With 正規表現 checked each string is a pattern; its bit is stored and
// checks the box again at the next start. A pattern that does not compile
// is refused with a warning, and nothing is stored.
TEST_F(MainWindowTest, TheRegexBoxSearchesPatternsStoresItsBitAndComesBack) {
  TempFolder folder;
  folder.WriteFile("a.txt", "x\nMyConfig = 1\nConfig\n");
  const std::string location = "\"" + folder.path() + "\"";
  Start();
  EXPECT_FALSE(Checked(form, ID_REGEX));
  // The group is never closed, so the pattern does not compile.
  FillSearch(form, location, "*.TXT", "(a");
  CheckDlgButton(form, ID_REGEX, BST_CHECKED);
  {
    // The block ends the closer's life before the next search, which has to run without any
    // warning.
    DialogCloser warnings("Warning");
    SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
    ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
    EXPECT_EQ(warnings.closed(), 1);
    EXPECT_FALSE(Fetch("Mode"));
  }
  SetControlText(form, ID_STRINGS, "[A-Z][a-z]+Config\\s*=\\s*\\d");
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
  ASSERT_EQ(RowCount(form), 1);
  EXPECT_EQ(RowText(form, 0, 1), "2");
  // The earlier search with the default boxes stored 0x01; the checked regex box adds 0x20.
  EXPECT_EQ(Fetch("Mode")->bytes, std::string("\x21\0\0\0", 4));

  // The program ends and starts again on the same settings.
  DestroyWindow(MainWindow);
  // The condition is never true, so this pumps for its full time and takes away the messages left
  // by the first run.
  PumpProgramUntil([] { return false; }, 50);
  // A class name can be registered just once in a process, so the next Start needs it gone. This
  // works only after the window of that class is destroyed.
  UnregisterClassA("kestrine", GetModuleHandleA(nullptr));
  Start();
  EXPECT_TRUE(Checked(form, ID_REGEX));
  EXPECT_TRUE(Checked(form, ID_SUBFOLDERS));
}

TEST_F(MainWindowTest, BinarySearchDisablesCaseAndWidthKeepingTheirMarks) {
  Start();
  CheckDlgButton(form, ID_MATCH_CASE, BST_CHECKED);
  CheckDlgButton(form, ID_BINARY, BST_CHECKED);
  // CheckDlgButton changes the mark without telling the form, so the command a click would send is
  // sent by hand.
  SendMessageA(form, WM_COMMAND, ID_BINARY, 0);
  EXPECT_FALSE(Enabled(form, ID_MATCH_CASE) || Enabled(form, ID_MATCH_WIDTH));
  // A disabled box keeps its mark, so the choice is back when the binary search is turned off
  // again.
  EXPECT_TRUE(Checked(form, ID_MATCH_CASE));
  CheckDlgButton(form, ID_BINARY, BST_UNCHECKED);
  SendMessageA(form, WM_COMMAND, ID_BINARY, 0);
  EXPECT_TRUE(Enabled(form, ID_MATCH_CASE) && Enabled(form, ID_MATCH_WIDTH));
  EXPECT_TRUE(Checked(form, ID_MATCH_CASE));
}

TEST_F(MainWindowTest, ClearEmptiesTheLocationAndEscapeDoesNothing) {
  Start();
  SetControlText(form, ID_LOCATION, "\"C:\\WORK\"");
  SendMessageA(form, WM_COMMAND, ID_CLEAR, 0);
  EXPECT_EQ(ControlText(form, ID_LOCATION), "");
  // IDCANCEL is the command that a dialog gets for the Escape key.
  SendMessageA(form, WM_COMMAND, IDCANCEL, 0);
  // Gives a close that was merely posted the time to be carried out before the windows are
  // checked.
  PumpProgramUntil([] { return false; }, 50);
  EXPECT_TRUE(IsWindow(form) && IsWindow(MainWindow));
}

TEST_F(MainWindowTest, EndOfSearchWithLParamOneEndsTheProgram) {
  Start();
  bool quit = false;
  // No search has run: the 1 in lParam alone makes the form end the program.
  PostMessageA(form, WM_SEARCH_DONE, 0, 1);
  PumpProgramUntil([&] { return quit; }, 2000, &quit);
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindow(form) || IsWindow(MainWindow));
}

TEST_F(MainWindowTest, FocusComesBackToTheControlThatHadIt) {
  Start();
  SetFocus(GetDlgItem(form, ID_LOCATION));
  // Losing the activation is when the main window notes which control has the focus. The focus is
  // then moved on purpose, so that the last check cannot pass by itself.
  SendMessageA(MainWindow, WM_NCACTIVATE, FALSE, 0);
  SetFocus(GetDlgItem(form, ID_RESULTS));
  SendMessageA(MainWindow, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(form, ID_LOCATION));
}

TEST_F(MainWindowTest, EnterJAndKGoStraightToTheResultsList) {
  Start();
  HWND list = GetDlgItem(form, ID_RESULTS);
  SetFocus(list);
  // These are virtual-key codes, the same with and without Shift, so J and K need no lower-case
  // twins.
  for (WPARAM key :
       {static_cast<WPARAM>(VK_RETURN), static_cast<WPARAM>('J'), static_cast<WPARAM>('K')})
    EXPECT_TRUE(IsResultsListKey(MSG{list, WM_KEYDOWN, key, 0, 0, {}})) << key;
  EXPECT_FALSE(IsResultsListKey(MSG{list, WM_KEYDOWN, 'A', 0, 0, {}}));
  // The message counts as well as the key: J is taken when it is pressed, not as a character.
  EXPECT_FALSE(IsResultsListKey(MSG{list, WM_CHAR, 'J', 0, 0, {}}));
  SetFocus(GetDlgItem(form, ID_LOCATION));
  // The message still names the list as its window, but the focus is elsewhere, and that decides.
  EXPECT_FALSE(IsResultsListKey(MSG{list, WM_KEYDOWN, VK_RETURN, 0, 0, {}}));
}

TEST_F(MainWindowTest, StartFailsWithAnErrorWhenTheKeyCannotBeMade) {
  // The parent key does not exist and is not created on the way, as the last check shows, so the
  // child cannot be made.
  ASSERT_EQ(SetSettingsKey("Software\\KestrineNoSuchParent", "Child"), 0);
  DialogCloser errors("Error");
  EXPECT_FALSE(StartApplication(GetModuleHandleA(nullptr), ""));
  EXPECT_EQ(errors.closed(), 1);
  // A failed start leaves both globals null, so no caller finds the handle of a window that was
  // never shown.
  EXPECT_EQ(MainWindow, nullptr);
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(VisibleWindowsOfThisThread(), 0) << "no window is shown";
  EXPECT_FALSE(KeyExists("Software\\KestrineNoSuchParent"));
}

}  // namespace
