// The main window and the search form, as the program starts them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "fixture.h"
#include "location.h"
#include "unicode_fixture.h"

namespace {

using MainWindowTest = AppTest;

TEST_F(MainWindowTest, FirstRunShowsTheDefaults) {
  Start();
  EXPECT_TRUE(KeyExists(kTestKey));
  EXPECT_EQ(Text(form, ID_LOCATION), "");
  EXPECT_EQ(Text(form, ID_FILETYPES), "*.H *.C *.CPP");
  EXPECT_EQ(SendDlgItemMessageA(form, ID_FILETYPES, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Text(form, ID_STRINGS), "");
  EXPECT_TRUE(Checked(form, ID_SUBFOLDERS));
  EXPECT_TRUE(Checked(form, ID_AND));
  for (int id : {ID_OR, ID_BINARY, ID_MATCH_CASE, ID_MATCH_WIDTH})
    EXPECT_FALSE(Checked(form, id)) << id;
  HWND strings = GetDlgItem(form, ID_STRINGS);
  EXPECT_TRUE(GetFocus() == strings || IsChild(strings, GetFocus())) << "the combo box's edit";
  EXPECT_EQ(ButtonFace(form), SearchFaceIcon);
  EXPECT_NE(SearchFaceIcon, nullptr);
  EXPECT_EQ(std::string(EditorPathText), "C:\\Windows\\NotePad.exe");
  EXPECT_EQ(std::string(EditorOptionText), "$F");
}

TEST_F(MainWindowTest, MainWindowIsAFixedWindowThatTheFormFills) {
  Start();
  char className[32] = "", title[64] = "";
  GetClassNameA(MainWindow, className, sizeof className);
  GetWindowTextA(MainWindow, title, sizeof title);
  EXPECT_STREQ(className, "kestrine");
  EXPECT_STREQ(title, "Kestrine 1.76");
  const LONG_PTR style = GetWindowLongPtrA(MainWindow, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(IsWindowVisible(MainWindow) && IsWindowVisible(form));

  RECT client{}, formRect{};
  GetClientRect(MainWindow, &client);
  GetWindowRect(form, &formRect);
  EXPECT_EQ(client.right, formRect.right - formRect.left);
  EXPECT_EQ(client.bottom, formRect.bottom - formRect.top);
}

TEST_F(MainWindowTest, SystemMenuHasSettingsFirstAndNoSizing) {
  Start();
  HMENU menu = GetSystemMenu(MainWindow, FALSE);
  char text[64] = "";
  GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), "設定(&S)");
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(ID_MENU_SETTINGS));
  for (UINT gone : {SC_MAXIMIZE, SC_SIZE, SC_RESTORE})
    EXPECT_EQ(GetMenuState(menu, gone, MF_BYCOMMAND), static_cast<UINT>(-1)) << gone;
  for (UINT kept : {SC_MOVE, SC_MINIMIZE, SC_CLOSE})
    EXPECT_NE(GetMenuState(menu, kept, MF_BYCOMMAND), static_cast<UINT>(-1)) << kept;
}

TEST_F(MainWindowTest, CommandLinePlacesReplaceTheStoredLocation) {
  StoreText("Target", "stored");
  TempFolder folder;
  char normalized[kPathBufferSize];
  ASSERT_EQ(NormalizeLocation(folder.path().c_str(), normalized), 0);
  Start("\"" + folder.path() + "\" no-such-place");
  EXPECT_EQ(Text(form, ID_LOCATION), "\"" + std::string(normalized) + "\" \"no-such-place\"");
}

TEST_F(MainWindowTest, RefusedCommandLineWarnsAndLeavesTheLocationEmpty) {
  StoreText("Target", "stored");
  DialogCloser warnings("Warning");
  Start("\"unclosed");
  EXPECT_EQ(warnings.closed(), 1);
  EXPECT_EQ(Text(form, ID_LOCATION), "") << "the stored location is not loaded instead";
}

TEST_F(MainWindowTest, WithoutACommandLineTheStoredLocationIsLoaded) {
  StoreText("Target", "\"C:\\WORK\"");
  Start();
  EXPECT_EQ(Text(form, ID_LOCATION), "\"C:\\WORK\"");
}

TEST_F(MainWindowTest, SearchAppendsRowsWhileTheWindowStaysLive) {
  TempFolder folder;
  const std::string a = folder.WriteFile("a.txt", "x\nhit\n");
  folder.WriteFile("b.dat", "hit\n");
  Start();
  SetDlgItemTextA(form, ID_LOCATION, ("\"" + folder.path() + "\"").c_str());
  SetDlgItemTextA(form, ID_FILETYPES, "*.TXT");
  SetDlgItemTextA(form, ID_STRINGS, "hit");

  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  EXPECT_EQ(SearchRunning, 1);
  EXPECT_EQ(ButtonFace(form), StopFaceIcon);
  for (int id : {ID_LOCATION, ID_CLEAR, ID_BROWSE, ID_FILETYPES, ID_SUBFOLDERS, ID_STRINGS, ID_AND,
                 ID_OR, ID_BINARY, ID_MATCH_CASE, ID_MATCH_WIDTH})
    EXPECT_FALSE(Enabled(form, id)) << id;
  EXPECT_TRUE(Enabled(form, ID_SEARCH_BUTTON) && Enabled(form, ID_RESULTS));
  EXPECT_EQ(GetFocus(), GetDlgItem(form, ID_RESULTS));
  ASSERT_TRUE(PumpUntil([] { return SearchRunning == 0; }));

  ASSERT_EQ(RowCount(form), 1);
  EXPECT_EQ(RowText(form, 0, 0), "a.txt");
  EXPECT_EQ(RowText(form, 0, 1), "2");
  EXPECT_EQ(RowText(form, 0, 2), a);
  EXPECT_EQ(SendDlgItemMessageA(form, ID_RESULTS, LVM_GETNEXTITEM, -1, LVNI_SELECTED), 0);
  EXPECT_EQ(Text(form, ID_PREVIEW), "x\r\nhit\r\n") << "the first row is selected and previewed";
  EXPECT_EQ(Text(form, ID_STATUS), "");
  EXPECT_TRUE(Enabled(form, ID_LOCATION) && Enabled(form, ID_MATCH_CASE));
  EXPECT_EQ(ButtonFace(form), SearchFaceIcon);

  EXPECT_EQ(Fetch("Target")->bytes, "\"" + folder.path() + "\"" + std::string(1, '\0'));
  EXPECT_EQ(Fetch("Pattern-00")->bytes, std::string("*.TXT", 6));
  EXPECT_EQ(Fetch("Index-00")->bytes, std::string("hit", 4));
  EXPECT_EQ(Fetch("Mode")->bytes, std::string("\x01\0\0\0", 4));
  EXPECT_EQ(Text(form, ID_STRINGS), "hit") << "the histories are reloaded";
}

// UTF-8 and UTF-16 files are searched in their own encodings, rows and
// preview as for Shift-JIS, until the settings turn it off.
TEST_F(MainWindowTest, SearchReadsUtf8AndUtf16FilesInTheirEncodings) {
  TempFolder folder;
  const std::string utf8 = folder.WriteFile("a.txt", "\xEF\xBB\xBF" + Utf8Of(kFourLinesAndAiu));
  const std::string utf16 = folder.WriteFile("b.txt", Utf16Of(kFourLinesAndAiu, false));
  Start();
  SetDlgItemTextA(form, ID_LOCATION, ("\"" + utf8 + "\"").c_str());
  SetDlgItemTextA(form, ID_FILETYPES, "*.TXT");
  for (const char* strings : {"abc", "ｱｲｳ"}) {
    SetDlgItemTextA(form, ID_STRINGS, strings);
    SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
    ASSERT_TRUE(PumpUntil([] { return SearchRunning == 0; }));
    ASSERT_EQ(RowCount(form), std::string(strings) == "abc" ? 4 : 1) << strings;
    EXPECT_EQ(RowText(form, 0, 1), std::string(strings) == "abc" ? "1" : "5") << strings;
    EXPECT_EQ(RowText(form, 0, 2), utf8);
  }
  EXPECT_EQ(Text(form, ID_PREVIEW), "日本語のabcです\r\nabc\r\nアイウ")
      << "lines 3 to 5 of the row on line 5";

  SetDlgItemTextA(form, ID_LOCATION, ("\"" + folder.path() + "\"").c_str());
  SetDlgItemTextA(form, ID_STRINGS, "abc");
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_TRUE(PumpUntil([] { return SearchRunning == 0; }));
  ASSERT_EQ(RowCount(form), 8);
  const int utf16Row = RowText(form, 0, 2) == utf16 ? 0 : 4;
  EXPECT_EQ(RowText(form, utf16Row, 2), utf16);
  EXPECT_EQ(RowText(form, utf16Row + 3, 1), "4");
  EXPECT_EQ(Text(form, ID_PREVIEW), "あabc\r\nテストabc\r\n日本語のabcです\r\nabc\r\nアイウ")
      << "row 0, with no mark";

  DetectEncodings = false;
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  ASSERT_TRUE(PumpUntil([] { return SearchRunning == 0; }));
  DetectEncodings = true;
  EXPECT_EQ(RowCount(form), 1) << "as Shift-JIS, only one line of the UTF-8 file holds abc";
}

TEST_F(MainWindowTest, StopEndsTheSearchEarly) {
  TempFolder folder;
  for (int i = 0; i < 300; ++i)
    folder.WriteFile("f" + std::to_string(i) + ".txt", "hit\n");
  Start();
  SetDlgItemTextA(form, ID_LOCATION, folder.path().c_str());
  SetDlgItemTextA(form, ID_FILETYPES, "*");
  SetDlgItemTextA(form, ID_STRINGS, "hit");
  DialogCloser information("Information");

  // The worker waits for the UI thread at its first row, so the stop comes first.
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  EXPECT_EQ(ButtonFace(form), StopFaceIcon);
  EXPECT_FALSE(Enabled(form, ID_LOCATION));
  ASSERT_TRUE(PumpUntil([] { return SearchRunning == 0; }));
  EXPECT_LE(RowCount(form), 1);
  EXPECT_EQ(information.closed(), RowCount(form) == 0 ? 1 : 0);
  EXPECT_TRUE(Enabled(form, ID_LOCATION));
  EXPECT_EQ(ButtonFace(form), SearchFaceIcon);
}

TEST_F(MainWindowTest, ASearchWhoseSettingsCannotBeStoredEndsTheProgram) {
  TempFolder folder;
  folder.WriteFile("a.txt", "hit\n");
  Start();
  SetDlgItemTextA(form, ID_LOCATION, folder.path().c_str());
  SetDlgItemTextA(form, ID_STRINGS, "hit");
  RemoveTestKey();  // every write now fails
  DialogCloser errors("Error");
  bool quit = false;
  SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
  PumpUntil([&] { return quit; }, 10000, &quit);
  EXPECT_TRUE(quit);
  EXPECT_EQ(errors.closed(), 1);
  EXPECT_FALSE(IsWindow(MainWindow) || IsWindow(form));
}

// The fields' limits count characters here, and a text set by a message
// passes them anyway: a text longer than its buffer is refused, not cut.
TEST_F(MainWindowTest, AFieldLongerThanItsBufferRefusesTheSearchAndStoresNothing) {
  TempFolder folder;
  folder.WriteFile("a.txt", "hit\n");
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
    SetDlgItemTextA(form, ID_LOCATION, c.location.c_str());
    SetDlgItemTextA(form, ID_FILETYPES, c.fileTypes.c_str());
    SetDlgItemTextA(form, ID_STRINGS, c.strings.c_str());
    DialogCloser warnings("Warning");
    SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
    ASSERT_TRUE(PumpUntil([] { return SearchRunning == 0; }));
    EXPECT_EQ(warnings.closed(), 1);
    EXPECT_EQ(RowCount(form), 0);
    for (const char* name : {"Target", "Pattern-00", "Index-00", "Mode"})
      EXPECT_FALSE(Fetch(name)) << name;
    EXPECT_TRUE(Enabled(form, ID_LOCATION));
  }
}

TEST_F(MainWindowTest, BinarySearchDisablesCaseAndWidthKeepingTheirMarks) {
  Start();
  CheckDlgButton(form, ID_MATCH_CASE, BST_CHECKED);
  CheckDlgButton(form, ID_BINARY, BST_CHECKED);
  SendMessageA(form, WM_COMMAND, ID_BINARY, 0);
  EXPECT_FALSE(Enabled(form, ID_MATCH_CASE) || Enabled(form, ID_MATCH_WIDTH));
  EXPECT_TRUE(Checked(form, ID_MATCH_CASE));
  CheckDlgButton(form, ID_BINARY, BST_UNCHECKED);
  SendMessageA(form, WM_COMMAND, ID_BINARY, 0);
  EXPECT_TRUE(Enabled(form, ID_MATCH_CASE) && Enabled(form, ID_MATCH_WIDTH));
  EXPECT_TRUE(Checked(form, ID_MATCH_CASE));
}

TEST_F(MainWindowTest, ClearEmptiesTheLocationAndEscapeDoesNothing) {
  Start();
  SetDlgItemTextA(form, ID_LOCATION, "\"C:\\WORK\"");
  SendMessageA(form, WM_COMMAND, ID_CLEAR, 0);
  EXPECT_EQ(Text(form, ID_LOCATION), "");
  SendMessageA(form, WM_COMMAND, IDCANCEL, 0);
  PumpUntil([] { return false; }, 50);
  EXPECT_TRUE(IsWindow(form) && IsWindow(MainWindow));
}

TEST_F(MainWindowTest, EndOfSearchWithLParamOneEndsTheProgram) {
  Start();
  bool quit = false;
  PostMessageA(form, WM_SEARCH_DONE, 0, 1);
  PumpUntil([&] { return quit; }, 2000, &quit);
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindow(form) || IsWindow(MainWindow));
}

TEST_F(MainWindowTest, FocusComesBackToTheControlThatHadIt) {
  Start();
  SetFocus(GetDlgItem(form, ID_LOCATION));
  SendMessageA(MainWindow, WM_NCACTIVATE, FALSE, 0);
  SetFocus(GetDlgItem(form, ID_RESULTS));
  SendMessageA(MainWindow, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(form, ID_LOCATION));
}

TEST_F(MainWindowTest, EnterJAndKGoStraightToTheResultsList) {
  Start();
  HWND list = GetDlgItem(form, ID_RESULTS);
  SetFocus(list);
  for (WPARAM key : {static_cast<WPARAM>(VK_RETURN), static_cast<WPARAM>('J'),
                     static_cast<WPARAM>('K')})
    EXPECT_TRUE(IsResultsListKey(MSG{list, WM_KEYDOWN, key, 0, 0, {}})) << key;
  EXPECT_FALSE(IsResultsListKey(MSG{list, WM_KEYDOWN, 'A', 0, 0, {}}));
  EXPECT_FALSE(IsResultsListKey(MSG{list, WM_CHAR, 'J', 0, 0, {}}));
  SetFocus(GetDlgItem(form, ID_LOCATION));
  EXPECT_FALSE(IsResultsListKey(MSG{list, WM_KEYDOWN, VK_RETURN, 0, 0, {}}));
}

TEST_F(MainWindowTest, StartFailsWithAnErrorWhenTheKeyCannotBeMade) {
  ASSERT_EQ(SetSettingsKey("Software\\KestrineNoSuchParent", "Child"), 0);
  DialogCloser errors("Error");
  EXPECT_FALSE(StartApplication(GetModuleHandleA(nullptr), ""));
  EXPECT_EQ(errors.closed(), 1);
  EXPECT_EQ(MainWindow, nullptr);
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(VisibleWindowsOfThisThread(), 0) << "no window is shown";
  EXPECT_FALSE(KeyExists("Software\\KestrineNoSuchParent"));
}

}  // namespace
