// The rows at work: full-row selection of many rows, Ctrl+A, the copy as
// Unicode beside Shift-JIS, sorting by the headers, the save in both
// character sets and the menu of the rows.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "line_cells.h"
#include "results_export.h"
#include "results_fixture.h"
#include "results_menu.h"
#include "results_sort.h"
#include "unicode_fixture.h"

namespace {

// Holds Ctrl down for this thread's keys while it lives.
class ControlKey {
 public:
  // 0x80 is the high bit that marks a key as down in the keyboard state table. The destructor
  // clears it again, so the braces around a Press in the tests decide exactly which keys count as
  // pressed with Ctrl.
  ControlKey() { Set(0x80); }
  ~ControlKey() { Set(0); }

 private:
  // Reads the whole table first, since SetKeyboardState replaces all 256 entries and the other
  // keys have to keep theirs.
  static void Set(BYTE state) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = state;
    SetKeyboardState(keys);
  }
};

// The clipboard's text in a format: the bytes up to the terminator.
std::string ClipboardBytes(HWND owner, UINT format) {
  // Stays empty when the clipboard cannot be opened or holds nothing in this format, so either
  // failure shows up as a mismatch in the caller's comparison.
  std::string bytes;
  if (!OpenClipboard(owner))
    return bytes;
  // The handle still belongs to the clipboard: it is locked and unlocked but not freed, and the
  // bytes are copied out before CloseClipboard.
  HANDLE data = GetClipboardData(format);
  if (data != nullptr) {
    const char* text = static_cast<const char*>(GlobalLock(data));
    // Unicode text has to be measured in wchar_t. The high byte of an ASCII character is zero and
    // would end a char string after its first byte; "hi" gives 4 bytes here.
    if (format == CF_UNICODETEXT) {
      const wchar_t* wide = reinterpret_cast<const wchar_t*>(text);
      bytes.assign(text, std::wcslen(wide) * sizeof(wchar_t));
    } else {
      bytes = text;
    }
    GlobalUnlock(data);
  }
  CloseClipboard();
  return bytes;
}

// Builds the expected value for ClipboardBytes with CF_UNICODETEXT, which returns the raw memory
// of the wide text, low byte first.
std::string Utf16LeOf(const std::string& shiftJis) {
  std::string out;
  for (const uint16_t unit : UnitsOf(shiftJis))
    AppendUnit(unit, false, &out);
  return out;
}

// unit is the size of a character in bytes, 1 or 2. With 2 the index stays on low bytes and the
// high byte must be zero, so U+300A, stored as 0A 30, is not taken for a line end. With 1 the byte
// after is not looked at, which keeps the last byte of the text in range.
size_t CountLines(const std::string& text, size_t unit) {
  size_t lines = 0;
  for (size_t i = 0; i + unit <= text.size(); i += unit)
    lines += text[i] == '\n' && (unit == 1 || text[i + 1] == '\0') ? 1 : 0;
  return lines;
}

class ResultRowsTest : public ResultsTest {
 protected:
  // Wide enough for every header to be seen and clicked.
  void SetUp() override {
    // The base starts the program, so it has to run before MainWindow can be resized.
    ResultsTest::SetUp();
    SetWindowPos(MainWindow, nullptr, 0, 0, 1500, 700, SWP_NOMOVE | SWP_NOZORDER);
  }

  HWND Header() { return reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)); }

  // A click with the mouse on a column's header, near its left end.
  void ClickHeader(int column) {
    // The header gives the rectangle in its own client coordinates, which the mouse messages need
    // too. Ten pixels in keeps the press off the divider, where it would drag the column's width.
    // The messages are posted, so nothing happens until the caller pumps messages.
    RECT rect{};
    SendMessageA(Header(), HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect));
    const LPARAM point = MAKELPARAM(rect.left + 10, (rect.top + rect.bottom) / 2);
    PostMessageA(Header(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(Header(), WM_LBUTTONUP, 0, point);
  }

  // Returns the format bits; HDF_SORTUP and HDF_SORTDOWN among them are the sort arrow. With the
  // item zeroed, a failed query reads as no mark.
  int HeaderFormat(int column) {
    HDITEMA item{};
    item.mask = HDI_FORMAT;
    SendMessageA(Header(), HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
    return item.fmt;
  }

  // Sorts by a column and waits for the rows to show the new order.
  void SortBy(int column, int mark) {
    // The click does not choose a direction: mark names the one the caller expects, upward on the
    // first click of a column and downward on the next. It must not be showing already, or the
    // wait could end before the click is handled. A failed wait returns from this helper only, and
    // the test goes on.
    ClickHeader(column);
    ASSERT_TRUE(PumpProgramUntil([&] { return (HeaderFormat(column) & mark) != 0; }));
  }

  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < RowCount(form); ++row)
      texts.push_back(RowText(form, row, column));
    return texts;
  }

  // Sent rather than posted, so the command has been carried out when this returns and its effect
  // can be checked at once.
  void Command(int id) { SendMessageA(form, WM_COMMAND, id, 0); }
};

// The mouse, a direct state change and the keys are used in turn, to tell the selected rows apart
// from the focused one that J and K start from.
TEST_F(ResultRowsTest, RowsAreSelectedWholeManyAtOnceAndJKEnterWorkOnTheFocusedRow) {
  EXPECT_TRUE(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  EXPECT_FALSE(GetWindowLongPtrA(list, GWL_STYLE) & LVS_SINGLESEL);
  const std::string path = folder.WriteFile("f.txt", Lines(1, 5, "\n"));
  for (int line = 1; line <= 5; ++line)
    AddRow(path, line, line > 2 ? LineStart(line - 2, "\n") : 0);
  // A click on the text of a row, in the column 内容, selects the row.
  RECT cell{};
  // LVM_GETSUBITEMRECT takes its input in the rectangle it fills: the column goes in top and the
  // kind of rectangle in left.
  cell.top = kLineTextColumn;
  cell.left = LVIR_BOUNDS;
  SendMessageA(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
  const LPARAM point = MAKELPARAM(cell.left + 10, (cell.top + cell.bottom) / 2);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageA(list, WM_LBUTTONUP, 0, point);
  EXPECT_EQ(Selected(), 1);
  // The file ends its lines with LF but the preview shows CR LF, without the last line end: 5
  // lines of 8 bytes less 2 leave 38.
  const std::string five = Lines(1, 5, "\r\n");
  EXPECT_EQ(ControlText(form, ID_PREVIEW), five.substr(0, five.size() - 2))
      << "the clicked row is previewed";

  // Only the selected bit is in the mask, so row 3 joins the selection while the focus stays on
  // row 1. That is why J goes to row 2 next and not to row 4.
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(ListSelectedCount(list), 2) << "several rows at once";
  EXPECT_EQ(ListFocusedRow(list), 1);
  Press('J');
  EXPECT_EQ(ListSelectedCount(list), 1) << "J selects one row, below the focused one";
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(ListFocusedRow(list), 2);
  {
    // The braces release Ctrl before K is pressed below.
    ControlKey control;
    Press('A');
  }
  EXPECT_EQ(ListSelectedCount(list), 5) << "Ctrl+A";
  EXPECT_EQ(ListFocusedRow(list), 2) << "the focus stays";
  Press('K');
  EXPECT_EQ(ListSelectedCount(list), 1);
  EXPECT_EQ(Selected(), 1);
}

TEST_F(ResultRowsTest, CtrlCCopiesEverySelectedRowAsUnicodeBesideShiftJis) {
  const std::string sjis = folder.WriteFile("表.c", "int 表;\r\nx\r\n");
  const std::string utf8 = folder.WriteFile("u.txt", "caf\xC3\xA9 \xE8\xA1\xA8\n");
  AddRow(sjis, 1, 0);
  AddRow(sjis, 2, 0);
  // Added without AddRow, which passes no encoding. A stored hit appears only at the next
  // SyncResultRows, so that is called here as well.
  ASSERT_TRUE(AddHit(Hit{"u.txt", 1, utf8.c_str(), 0, {FileEncoding::Utf8, 0}}));
  SyncResultRows(form);
  SelectAllListRows(list, true);
  {
    ControlKey control;
    Press('C');
  }
  const std::string rows = sjis + ":1:int 表;\r\n" + sjis + ":2:x\r\n" + utf8 + ":1:";
  // Code page 932 has no U+00E9, so the plain text is expected to carry a question mark in its
  // place, while 表 comes through.
  EXPECT_EQ(ClipboardBytes(form, CF_TEXT), rows + "caf? 表\r\n");
  std::string wide = Utf16LeOf(rows);
  // The last line is spelled out in code units because Utf16LeOf starts from Shift-JIS, which
  // cannot hold U+00E9.
  for (const uint32_t unit : {0x63u, 0x61u, 0x66u, 0xE9u, 0x20u, 0x8868u, 0x0Du, 0x0Au})
    AppendUnit(unit, false, &wide);
  EXPECT_EQ(ClipboardBytes(form, CF_UNICODETEXT), wide) << "U+00E9 kept in the Unicode text";
}

TEST_F(ResultRowsTest, HundredThousandRowsAreSelectedCopiedSortedAndSavedWhole) {
  // 100 files of 1000 numbered lines, in the search's order.
  constexpr int kFiles = 100, kLines = 1000;
  std::string text;
  std::vector<int64_t> previewOffsets = {0, 0, 0};  // of lines 1 and 2 from 0
  // The leading element makes the index the line number, here and in previewOffsets. The lines
  // "hit 1" to "hit 9" take 6 bytes each, so starts[2] is 6 and previewOffsets[4], two lines below
  // it, is 6 too.
  std::vector<int64_t> starts = {0};                // of each line, from 1
  for (int line = 1; line <= kLines; ++line) {
    starts.push_back(static_cast<int64_t>(text.size()));
    if (line > 2)
      previewOffsets.push_back(starts[static_cast<size_t>(line - 2)]);
    text += "hit " + std::to_string(line) + "\n";
  }
  std::vector<std::string> paths;
  // Counting from 1000 gives all the names the same length, f1000.c to f1099.c, so their order as
  // text is the order of the index.
  for (int file = 0; file < kFiles; ++file)
    paths.push_back(folder.WriteFile("f" + std::to_string(1000 + file) + ".c", text));
  // The search gave the files in the reverse order of their names.
  for (int file = kFiles - 1; file >= 0; --file) {
    const char* name = paths[file].c_str() + paths[file].rfind('\\') + 1;
    for (int line = 1; line <= kLines; ++line)
      ASSERT_TRUE(AddHit(Hit{name, line, paths[file].c_str(), previewOffsets[line]}));
  }
  // One call for all the hits together; AddRow would bring the list up to date after each one.
  SyncResultRows(form);
  ASSERT_EQ(RowCount(form), kFiles * kLines);
  {
    ControlKey control;
    Press('A');
    EXPECT_EQ(ListSelectedCount(list), kFiles * kLines);
    Press('C');
  }
  const std::string wide = ClipboardBytes(form, CF_UNICODETEXT);
  EXPECT_EQ(CountLines(wide, 2), static_cast<size_t>(kFiles * kLines));
  const std::string firstRow = Utf16LeOf(paths[kFiles - 1] + ":1:hit 1\r\n");
  EXPECT_EQ(wide.substr(0, firstRow.size()), firstRow);
  const std::string lastRow = Utf16LeOf(paths[0] + ":1000:hit 1000\r\n");
  EXPECT_EQ(wide.substr(wide.size() - lastRow.size()), lastRow);
  EXPECT_EQ(CountLines(ClipboardBytes(form, CF_TEXT), 1), static_cast<size_t>(kFiles * kLines));

  // Each file fills a block of 1000 rows, so row 1000 is the first row of the second path.
  SortBy(kPathColumn, HDF_SORTUP);
  EXPECT_EQ(RowText(form, 0, kPathColumn), paths[0]);
  EXPECT_EQ(RowText(form, 0, kLineColumn), "1");
  EXPECT_EQ(RowText(form, kLines, kPathColumn), paths[1]);
  EXPECT_EQ(RowText(form, kFiles * kLines - 1, kPathColumn), paths[kFiles - 1]);
  EXPECT_EQ(ListSelectedCount(list), kFiles * kLines) << "the selection stays whole";
  SortBy(kPathColumn, HDF_SORTDOWN);
  EXPECT_EQ(RowText(form, 0, kPathColumn), paths[kFiles - 1]);
  EXPECT_EQ(RowText(form, 1, kLineColumn), "2") << "a file's lines stay in order";
  EXPECT_EQ(HeaderFormat(kPathColumn) & HDF_SORTUP, 0);
  // Sorted by line, the rows take the files in turns.
  SortBy(kLineColumn, HDF_SORTUP);
  {
    ControlKey control;
    Press('C');
  }
  const std::string byLine = ClipboardBytes(form, CF_TEXT);
  EXPECT_EQ(CountLines(byLine, 1), static_cast<size_t>(kFiles * kLines));
  EXPECT_EQ(byLine.substr(0, paths[kFiles - 1].size() + 10), paths[kFiles - 1] + ":1:hit 1\r\n");
  // Coming from another column, the first click sorts upward, so the downward order takes two.
  SortBy(kPathColumn, HDF_SORTUP);
  SortBy(kPathColumn, HDF_SORTDOWN);

  for (const TextForm textForm : {TextForm::ShiftJis, TextForm::Utf8}) {
    const std::string saved = folder.Child(textForm == TextForm::Utf8 ? "u8.txt" : "sjis.txt");
    ASSERT_TRUE(SaveResults(form, saved.c_str(), textForm));
    const std::string bytes = ReadFileBytes(saved);
    // Counting single bytes works for both forms, since 0x0A is never part of a longer character
    // in Shift-JIS or UTF-8.
    EXPECT_EQ(CountLines(bytes, 1), static_cast<size_t>(kFiles * kLines));
    const std::string first = paths[kFiles - 1] + ":1:hit 1\r\n";
    EXPECT_EQ(bytes.substr(0, first.size()), textForm == TextForm::Utf8 ? Utf8Of(first) : first)
        << "in the list's order";
  }
}

TEST_F(ResultRowsTest, EachColumnSortsBothWaysAndANewSearchBringsItsOwnOrderBack) {
  // The values tell the comparisons apart. By bytes "C.c" would come before "a.c", and as text
  // "30" would come before "4" and "9".
  AddRow(folder.Child("b.c"), 9, 0);
  AddRow(folder.Child("a.c"), 30, 0);
  AddRow(folder.Child("C.c"), 4, 0);
  Select(1);
  SortBy(kNameColumn, HDF_SORTUP);
  EXPECT_EQ(Column(kNameColumn), (std::vector<std::string>{"a.c", "b.c", "C.c"}));
  // The selection follows the hit and not the row number: a.c was selected at row 1 and is now at
  // row 0.
  EXPECT_EQ(Selected(), 0) << "the selected hit stays selected";
  EXPECT_EQ(ListFocusedRow(list), 0);
  SortBy(kNameColumn, HDF_SORTDOWN);
  EXPECT_EQ(Column(kNameColumn), (std::vector<std::string>{"C.c", "b.c", "a.c"}));
  SortBy(kLineColumn, HDF_SORTUP);
  EXPECT_EQ(Column(kLineColumn), (std::vector<std::string>{"4", "9", "30"}));
  EXPECT_EQ(HeaderFormat(kNameColumn) & (HDF_SORTUP | HDF_SORTDOWN), 0);
  ClickHeader(kLineTextColumn);
  // No event marks a click that changes nothing, so the condition is never true and the messages
  // are pumped for the whole time given.
  PumpProgramUntil([] { return false; }, 200);
  EXPECT_EQ(Column(kLineColumn), (std::vector<std::string>{"4", "9", "30"}))
      << "the text column does not sort";

  // A new search drops the sort: the header loses its mark and rows appear in the order they are
  // added.
  BeginResults(form);
  EXPECT_EQ(HeaderFormat(kLineColumn) & (HDF_SORTUP | HDF_SORTDOWN), 0);
  AddRow(folder.Child("b.c"), 9, 0);
  AddRow(folder.Child("a.c"), 30, 0);
  EXPECT_EQ(Column(kNameColumn), (std::vector<std::string>{"b.c", "a.c"})) << "the search's order";
}

TEST_F(ResultRowsTest, TheMenuOffersItsCommandsForTheRowsAsTheyAre) {
  struct Item {
    UINT id;
    std::string text;
  };
  // An id of 0 stands for a separator, at positions 2 and 5.
  const std::vector<Item> items = {
      {ID_MENU_OPEN_EDITOR, "エディタで開く"}, {ID_MENU_OPEN_FOLDER, "フォルダを開く"}, {0, ""},
      {ID_MENU_COPY_PATHS, "パスをコピー"},    {ID_MENU_COPY_ROWS, "行をコピー"},       {0, ""},
      {ID_MENU_SAVE_RESULTS, "結果を保存..."}, {ID_MENU_CLEAR_RESULTS, "結果を消去"},
  };
  // Builds the menu afresh on each call, because what is enabled depends on the rows and the
  // selection at that moment. It checks ids and texts every time and returns one flag per
  // position, false for a separator.
  auto states = [&] {
    HMENU menu = BuildResultsMenu(form);
    std::vector<bool> enabled;
    EXPECT_EQ(GetMenuItemCount(menu), static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      char text[64] = "";
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(i)), items[i].id ? items[i].id : 0u) << i;
      EXPECT_EQ(std::string(text), items[i].text) << i;
      enabled.push_back(items[i].id != 0 &&
                        !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED));
    }
    DestroyMenu(menu);
    return enabled;
  };
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, false, false, false, false}))
      << "no rows";
  const std::string a = folder.WriteFile("a.txt", "one\n"), b = folder.WriteFile("b.txt", "two\n");
  // The same hit is added twice on purpose: copying the paths has to merge the two rows, while
  // copying the rows keeps both.
  AddRow(a, 1, 0);
  AddRow(a, 1, 0);
  AddRow(b, 1, 0);
  // With rows but no selection, only saving and clearing are enabled; the commands that work on
  // selected rows wait for one.
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, false, false, true, true}));
  Select(0);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false, true, true, false, true, true}));

  SelectAllListRows(list, true);
  Command(ID_MENU_COPY_PATHS);
  EXPECT_EQ(ClipboardBytes(form, CF_TEXT), a + "\r\n" + b + "\r\n") << "each file once";
  Command(ID_MENU_COPY_ROWS);
  EXPECT_EQ(ClipboardBytes(form, CF_TEXT), a + ":1:one\r\n" + a + ":1:one\r\n" + b + ":1:two\r\n");
  // Clearing has to empty the list, the store behind it and the preview together.
  Command(ID_MENU_CLEAR_RESULTS);
  EXPECT_EQ(RowCount(form), 0);
  EXPECT_EQ(ResultHits.Count(), 0u);
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "");
}

TEST_F(ResultRowsTest, OpenFolderStartsExplorerWithTheFileSelected) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string echo = self;
  // The echo program is looked for in the folder of the running test program.
  echo = echo.substr(0, echo.rfind('\\')) + "\\editor_echo.exe";
  std::strcpy(ExplorerProgramPath, echo.c_str());
  const std::string output = folder.Child("echo.txt");
  // A child process gets a copy of the environment when it is created, so the variable must be set
  // before the command starts it.
  SetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", output.c_str());
  AddRow("C:\\my dir\\a b.c", 3, 0);
  Select(0);
  Command(ID_MENU_OPEN_FOLDER);
  std::string echoed;
  // The result of the wait is not looked at: if nothing is written in time, echoed stays empty and
  // the comparison at the end fails.
  PumpProgramUntil([&] {
    echoed = ReadFileBytes(output);
    return !echoed.empty();
  });
  // The variable and the program path belong to the whole process, so both are cleared before the
  // next test.
  SetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", nullptr);
  ExplorerProgramPath[0] = '\0';
  // The blanks in the path are why it is quoted, and the quotes go around the path alone, after
  // the switch and its comma.
  EXPECT_EQ(echoed, "\"" + echo + "\" /select,\"C:\\my dir\\a b.c\"\n");
}

}  // namespace
