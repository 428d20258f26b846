// The results list: rows, J and K, the line's text, the copy and the
// editor opened at the hit.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "results_fixture.h"

namespace {

TEST_F(ResultsTest, RowsComeFromTheStoreInOrderWithTheirColumnsAndNoneIsSelected) {
  // The display names point into the paths at fixed byte offsets: "C:\DIR\" is 7 bytes, and
  // "C:\表\" is 6 because 表 takes two.
  const std::string first = "C:\\DIR\\a.txt", second = "C:\\表\\表.c";
  ASSERT_TRUE(AddHit(Hit{first.c_str() + 7, 12, first.c_str(), 5}));
  // Both numbers have 32 zero bits at the bottom, so a value cut to 32 bits anywhere on the way
  // would show as 0.
  ASSERT_TRUE(AddHit(Hit{second.c_str() + 6, int64_t{3} << 32, second.c_str(), int64_t{7} << 32}));
  EXPECT_EQ(RowCount(form), 0) << "stored hits show at the next look";
  SyncResultRows(form);
  ASSERT_EQ(RowCount(form), 2);
  EXPECT_EQ(RowText(form, 0, 0), "a.txt");
  EXPECT_EQ(RowText(form, 0, 1), "12");
  EXPECT_EQ(RowText(form, 0, 2), "C:\\DIR\\a.txt");
  EXPECT_EQ(RowText(form, 1, 0), "表.c");
  EXPECT_EQ(RowText(form, 1, 1), "12884901888") << "a 64-bit line number";
  // An owner-data list keeps no item parameter: the offset is the store's.
  EXPECT_EQ(ResultHits.Row(1).previewOffset, int64_t{7} << 32);
  EXPECT_EQ(Selected(), -1);
  LVCOLUMNA column{};
  char heading[32] = "";
  // The list fills only the fields named in the mask, and cchTextMax keeps the heading within its
  // buffer.
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = heading;
  column.cchTextMax = sizeof heading;
  SendMessageA(list, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&column));
  EXPECT_EQ(std::string(heading), "場所");
  EXPECT_EQ(column.cx, 800);
}

// Each row names the encoding its file was read in, from the store, and
// shows its line in code page 932 whatever the encoding.
TEST_F(ResultsTest, TheEncodingColumnNamesEachFilesEncoding) {
  char heading[32] = "";
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT;
  column.pszText = heading;
  column.cchTextMax = sizeof heading;
  SendMessageA(list, LVM_GETCOLUMNA, 4, reinterpret_cast<LPARAM>(&column));
  EXPECT_EQ(std::string(heading), "文字コード");
  // Each entry holds the same line, 表, as the bytes of one encoding. The second number of the
  // encoding is the length of the byte order mark at the start: 3 for UTF-8 BOM, 2 for UTF-16 and
  // 0 without one.
  const struct {
    const char* bytes;
    DetectedEncoding encoding;
    const char* name;
  } files[] = {
      {"\x95\x5C\r\n", {FileEncoding::ShiftJis, 0}, "Shift-JIS"},
      {"\xE8\xA1\xA8\r\n", {FileEncoding::Utf8, 0}, "UTF-8"},
      {"\xEF\xBB\xBF\xE8\xA1\xA8\r\n", {FileEncoding::Utf8, 3}, "UTF-8 BOM"},
      {"\xFF\xFE\x68\x88\r\0\n\0", {FileEncoding::Utf16Le, 2}, "UTF-16LE"},
      {"\xFE\xFF\x88\x68\0\r\0\n", {FileEncoding::Utf16Be, 2}, "UTF-16BE"},
      {"\xC9\xBD\r\n", {FileEncoding::EucJp, 0}, "EUC-JP"},
      {"\x1B$BI=\x1B(B\r\n", {FileEncoding::Iso2022Jp, 0}, "JIS"},
  };
  int row = 0;
  for (const auto& file : files) {
    // The UTF-16 samples contain zero bytes at which strlen would stop. Both are 8 bytes long: the
    // mark, 表, CR and LF at 2 bytes each.
    const size_t size = file.encoding.encoding == FileEncoding::Utf16Le ||
                                file.encoding.encoding == FileEncoding::Utf16Be
                            ? 8
                            : std::strlen(file.bytes);
    const std::string path =
        folder.WriteFile("f" + std::to_string(row) + ".txt", std::string(file.bytes, size));
    // The name is filled in on the next line, since it points into the path after the last
    // backslash.
    Hit hit{nullptr, 1, path.c_str(), 0, file.encoding};
    hit.displayName = path.c_str() + path.rfind('\\') + 1;
    ASSERT_TRUE(AddHit(hit));
    SyncResultRows(form);
    EXPECT_EQ(RowText(form, row, 4), file.name);
    EXPECT_EQ(RowText(form, row, 3), "表") << file.name;
    ++row;
  }
}

// Walks past both ends of three rows: K on the first and J on the last leave the selection where
// it is, with no wrapping round.
TEST_F(ResultsTest, JAndKMoveTheSelectionWithinTheList) {
  const std::string path = folder.WriteFile("f.txt", Lines(1, 3, "\n"));
  for (int line = 1; line <= 3; ++line)
    AddRow(path, line, 0);
  Press('J');
  EXPECT_EQ(Selected(), -1) << "nothing moves without a selection";
  Select(0);
  Press('K');
  EXPECT_EQ(Selected(), 0) << "K at the first row";
  Press('J');
  Press('J');
  EXPECT_EQ(Selected(), 2);
  // Moving has to replace the selection. The list allows several selected rows, so a row left
  // selected would be counted here.
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1)
      << "the old row is no longer selected";
  EXPECT_EQ(ListFocusedRow(list), 2);
  Press('J');
  EXPECT_EQ(Selected(), 2) << "J at the last row";
  Press('K');
  EXPECT_EQ(Selected(), 1);
}

TEST_F(ResultsTest, ALetterSelectsTheNextRowWhoseNameStartsWithIt) {
  // Two names start with b in different case, so one typed letter can be told to move on from
  // beta.c to Bravo.c.
  for (const char* name : {"alpha.c", "beta.c", "Bravo.c", "delta.c"})
    AddRow(folder.Child(name), 1, 0);
  Select(0);
  SendMessageA(list, WM_CHAR, 'b', 1);
  EXPECT_EQ(Selected(), 1);
  SendMessageA(list, WM_CHAR, 'z', 1);
  SendMessageA(list, WM_CHAR, 3, 1);  // Ctrl+C's character
  EXPECT_EQ(Selected(), 1) << "no row starts with it";
  // The list view joins letters typed in quick succession into one prefix. Without the pause the B
  // would be added to the characters sent before it and match no row.
  Sleep(1100);  // the list's typing ends: a new search from the next row
  SendMessageA(list, WM_CHAR, 'B', 1);
  EXPECT_EQ(Selected(), 2) << "case does not matter";
}

TEST_F(ResultsTest, TheLineTextColumnShowsEachHitsLineBeforeTheLocation) {
  char heading[32] = "";
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT;
  column.pszText = heading;
  column.cchTextMax = sizeof heading;
  SendMessageA(list, LVM_GETCOLUMNA, 3, reinterpret_cast<LPARAM>(&column));
  EXPECT_EQ(std::string(heading), "内容");
  // The array lists column indexes from left to right. The text (3) and the encoding (4) are shown
  // before the location (2), although the indexes used with RowText stay the same.
  int order[5] = {};
  SendMessageA(list, LVM_GETCOLUMNORDERARRAY, 5, reinterpret_cast<LPARAM>(order));
  EXPECT_EQ(std::vector<int>(order, order + 5), (std::vector<int>{0, 1, 3, 4, 2}));

  const std::string path = folder.WriteFile("t.txt", "first\r\n\tsecond 表\r\nx\r\nfourth\r\n");
  AddRow(path, 1, 0);
  AddRow(path, 2, 0);
  AddRow(path, 4, 7);  // the start of line 2
  AddRow(folder.Child("missing.txt"), 1, 0);
  EXPECT_EQ(RowText(form, 0, 3), "first");
  EXPECT_EQ(RowText(form, 1, 3), " second 表") << "a tab shows as a blank";
  EXPECT_EQ(RowText(form, 2, 3), "fourth");
  EXPECT_EQ(RowText(form, 3, 3), "") << "a file that cannot be read";

  // The file changes under a row whose text has already been read. The old text stays until
  // RereadResultLines, so a list that is drawn again does not read the file each time.
  folder.WriteFile("t.txt", "changed\n");
  EXPECT_EQ(RowText(form, 0, 3), "first") << "a row's line is read once";
  RereadResultLines(form);
  EXPECT_EQ(RowText(form, 0, 3), "changed");
}

TEST_F(ResultsTest, CtrlCCopiesTheSelectedRowAsPathLineAndText) {
  const std::string path = folder.WriteFile("表.c", Lines(1, 9, "\r\n"));
  AddRow(path, 3, LineStart(1, "\r\n"));
  AddRow(path, 7, LineStart(5, "\r\n"));
  Select(1);
  // Pressed without Ctrl first, to show that the letter alone does not move the selection; the
  // check is at the end.
  Press('C');
  BYTE keys[256];
  GetKeyboardState(keys);
  // The high bit marks Ctrl as down. It is cleared again after the key, as the state would
  // otherwise stay with this thread.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  Press('C');
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  ASSERT_TRUE(OpenClipboard(form));
  HANDLE data = GetClipboardData(CF_TEXT);
  // The text is copied into a string while the memory is locked, and a missing format gives an
  // empty string that fails the comparison.
  const std::string copied = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data != nullptr)
    GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied, path + ":7:line 7\r\n");
  EXPECT_EQ(Selected(), 1) << "C alone moves nothing";
}

// Makes the program start an echo program in place of an editor. Its command line lands in a file
// of the test's folder, so a test can open a row and compare the exact text of the launch.
class EditorFromResultsTest : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string editor = self;
    editor = editor.substr(0, editor.rfind('\\')) + "\\editor_echo.exe";
    // Strictly less leaves a byte for the terminator, which string::copy does not write and which
    // is added afterwards.
    ASSERT_LT(editor.size(), sizeof EditorPathText);
    editor.copy(EditorPathText, editor.size());
    EditorPathText[editor.size()] = '\0';
    std::strcpy(EditorOptionText, "-n$L $F");
    echo = folder.Child("echo.txt");
    // Set before any launch, because the started program inherits the environment as it is at that
    // moment.
    SetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", echo.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", nullptr);
    ResultsTest::TearDown();
  }

  // The command lines the stand-in editor was started with, once it wrote them.
  std::string EchoedOnce() {
    // The launch is a separate process, so the program's messages are pumped until the file has
    // content. If that does not happen in time the result is empty.
    std::string text;
    PumpProgramUntil([&] {
      text = ReadFileBytes(echo);
      return !text.empty();
    });
    return text;
  }

  // Enter in the list, as the list view tells its form.
  void PressEnterOnList() {
    // The notification goes straight to the form, so these tests cover what the form does with
    // Enter and not how the list view notices the key.
    NMHDR notification{list, ID_RESULTS, static_cast<UINT>(NM_RETURN)};
    SendMessageA(form, WM_NOTIFY, ID_RESULTS, reinterpret_cast<LPARAM>(&notification));
  }

  std::string echo;
};

TEST_F(EditorFromResultsTest, EnterOpensTheSelectedRowAtItsLine) {
  AddRow("C:\\DIR\\A.TXT", 120, 0);
  AddRow("C:\\DIR\\B.TXT", 7, 0);
  Select(1);
  PressEnterOnList();
  EXPECT_EQ(EchoedOnce(), "\"" + std::string(EditorPathText) + "\" -n7 C:\\DIR\\B.TXT\n");
}

TEST_F(EditorFromResultsTest, ARowPastThirtyTwoBitLinesShowsAndOpensItsTrueLine) {
  // The number lies above the largest signed 32-bit value, 2147483647, but below 2 to the 32nd.
  // Passed through an int it would turn into -2130706430.
  AddRow("C:\\DIR\\BIG.TXT", 2164260866, 0);
  EXPECT_EQ(RowText(form, 0, 1), "2164260866");
  Select(0);
  PressEnterOnList();
  EXPECT_EQ(EchoedOnce(),
            "\"" + std::string(EditorPathText) + "\" -n2164260866 C:\\DIR\\BIG.TXT\n");
}

TEST_F(EditorFromResultsTest, DoubleClickOpensTheRowUnderItAndBelowTheRowsNothing) {
  AddRow("C:\\DIR\\A.TXT", 120, 0);
  NMITEMACTIVATE below{};
  below.hdr = {list, ID_RESULTS, static_cast<UINT>(NM_DBLCLK)};
  // The list view reports -1 when a click lands on no row, and the form must not start anything
  // for it.
  below.iItem = -1;
  SendMessageA(form, WM_NOTIFY, ID_RESULTS, reinterpret_cast<LPARAM>(&below));
  NMITEMACTIVATE onRow = below;
  onRow.iItem = 0;
  SendMessageA(form, WM_NOTIFY, ID_RESULTS, reinterpret_cast<LPARAM>(&onRow));
  // Comparing the whole file also catches a second line from the click below the rows.
  EXPECT_EQ(EchoedOnce(), "\"" + std::string(EditorPathText) + "\" -n120 C:\\DIR\\A.TXT\n")
      << "one launch only";
}

}  // namespace
