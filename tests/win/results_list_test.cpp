// The results list and the preview: rows, J and K, the five-line preview
// and the editor opened at the hit.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "fixture.h"
#include "list_view.h"
#include "results_list.h"

namespace {

std::string Lines(int first, int last, const char* end) {
  std::string text;
  for (int line = first; line <= last; ++line)
    text += "line " + std::to_string(line) + end;
  return text;
}

// The start of line n of a file whose lines are "line N" and the line end.
int64_t LineStart(int n, const char* end) {
  return static_cast<int64_t>(Lines(1, n - 1, end).size());
}

class ResultsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    list = GetDlgItem(form, ID_RESULTS);
  }

  // A row as the scanners report a hit, shown at once; the file name is
  // the path's last part.
  void AddRow(const std::string& path, int64_t line, int64_t previewOffset) {
    const char* name = path.c_str() + path.rfind('\\') + 1;
    ASSERT_TRUE(AddHit(Hit{name, line, path.c_str(), previewOffset}));
    SyncResultRows(form);
  }

  void Select(int row) { SelectListRow(list, row); }
  int Selected() const { return ListSelectedRow(list); }

  void Press(WPARAM key) { SendMessageA(list, WM_KEYDOWN, key, 0); }

  HWND list = nullptr;
  TempFolder folder;
};

TEST_F(ResultsTest, RowsComeFromTheStoreInOrderWithTheirColumnsAndNoneIsSelected) {
  const std::string first = "C:\\DIR\\a.txt", second = "C:\\表\\表.c";
  ASSERT_TRUE(AddHit(Hit{first.c_str() + 7, 12, first.c_str(), 5}));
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
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = heading;
  column.cchTextMax = sizeof heading;
  SendMessageA(list, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&column));
  EXPECT_EQ(std::string(heading), "場所");
  EXPECT_EQ(column.cx, 800);
}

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
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1)
      << "the old row is no longer selected";
  EXPECT_EQ(ListFocusedRow(list), 2);
  Press('J');
  EXPECT_EQ(Selected(), 2) << "J at the last row";
  Press('K');
  EXPECT_EQ(Selected(), 1);
}

TEST_F(ResultsTest, ALetterSelectsTheNextRowWhoseNameStartsWithIt) {
  for (const char* name : {"alpha.c", "beta.c", "Bravo.c", "delta.c"})
    AddRow(folder.Child(name), 1, 0);
  Select(0);
  SendMessageA(list, WM_CHAR, 'b', 1);
  EXPECT_EQ(Selected(), 1);
  SendMessageA(list, WM_CHAR, 'z', 1);
  SendMessageA(list, WM_CHAR, 3, 1);  // Ctrl+C's character
  EXPECT_EQ(Selected(), 1) << "no row starts with it";
  Sleep(1100);  // the list's typing ends: a new search from the next row
  SendMessageA(list, WM_CHAR, 'B', 1);
  EXPECT_EQ(Selected(), 2) << "case does not matter";
}

TEST_F(ResultsTest, PreviewShowsFiveLinesAroundTheHitForCrLfAndLfAlike) {
  for (const char* end : {"\r\n", "\n"}) {
    ClearResultRows(form);
    const std::string path =
        folder.WriteFile(std::string("p") + (end[1] ? "crlf" : "lf"), Lines(1, 12, end));
    AddRow(path, 1, 0);
    AddRow(path, 7, LineStart(5, end));
    Select(0);
    EXPECT_EQ(ControlText(form, ID_PREVIEW),
              Lines(1, 5, "\r\n").substr(0, Lines(1, 5, "\r\n").size() - 2));
    Select(1);
    const std::string five = Lines(5, 9, "\r\n");
    EXPECT_EQ(ControlText(form, ID_PREVIEW), five.substr(0, five.size() - 2))
        << "the fifth line has no end";
  }
}

TEST_F(ResultsTest, PreviewFailuresAreSilentAndTheSameRowIsNotReadAgain) {
  const std::string kept = folder.WriteFile("kept.txt", Lines(1, 3, "\n"));
  const std::string gone = folder.WriteFile("gone.txt", "x\n");
  const std::string shrunk = folder.WriteFile("shrunk.txt", Lines(1, 20, "\n"));
  AddRow(kept, 1, 0);
  AddRow(gone, 1, 0);
  AddRow(shrunk, 15, LineStart(13, "\n"));
  AddRow(kept, 2, 0);

  Select(0);
  const std::string shown = ControlText(form, ID_PREVIEW);
  EXPECT_EQ(shown, "line 1\r\nline 2\r\nline 3\r\n");
  DeleteFileA(gone.c_str());
  Select(1);
  EXPECT_EQ(ControlText(form, ID_PREVIEW), shown) << "a deleted file leaves the pane as it was";

  folder.WriteFile("shrunk.txt", "short\n");
  Select(2);
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "")
      << "an offset past the end of a shrunk file empties it";

  folder.WriteFile("kept.txt", "changed\n");
  Select(3);
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "changed\r\n");
  folder.WriteFile("kept.txt", "changed again\n");
  Select(3);
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "changed\r\n") << "the row shown is not read again";

  ClearResultRows(form);
  AddRow(kept, 1, 0);
  Select(0);
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "changed again\r\n")
      << "after the list was emptied, row 0 is new";
}

TEST_F(ResultsTest, PreviewTextDropsCrShowsLfAsCrLfAndStopsAtTheFifthLf) {
  char text[kPreviewTextSize];
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"a\r\nb\nc\rd\n", "a\r\nb\r\ncd\r\n"},
      {"1\n2\n3\n4\n5\n6\n", "1\r\n2\r\n3\r\n4\r\n5"},
      {std::string("ab\0cd\n", 6), "ab"},
      {"", ""},
  };
  for (const Case& c : cases) {
    BuildPreviewText(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), text);
    EXPECT_EQ(std::string(text), c.shown);
  }
  const std::string full(kPreviewReadSize, '\n');
  BuildPreviewText(full.data(), kPreviewReadSize, text);
  EXPECT_EQ(std::string(text), "\r\n\r\n\r\n\r\n");
}

TEST_F(ResultsTest, TheLineTextColumnShowsEachHitsLineBeforeTheLocation) {
  char heading[32] = "";
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT;
  column.pszText = heading;
  column.cchTextMax = sizeof heading;
  SendMessageA(list, LVM_GETCOLUMNA, 3, reinterpret_cast<LPARAM>(&column));
  EXPECT_EQ(std::string(heading), "内容");
  int order[4] = {};
  SendMessageA(list, LVM_GETCOLUMNORDERARRAY, 4, reinterpret_cast<LPARAM>(order));
  EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{0, 1, 3, 2}));

  const std::string path = folder.WriteFile("t.txt", "first\r\n\tsecond 表\r\nx\r\nfourth\r\n");
  AddRow(path, 1, 0);
  AddRow(path, 2, 0);
  AddRow(path, 4, 7);  // the start of line 2
  AddRow(folder.Child("missing.txt"), 1, 0);
  EXPECT_EQ(RowText(form, 0, 3), "first");
  EXPECT_EQ(RowText(form, 1, 3), " second 表") << "a tab shows as a blank";
  EXPECT_EQ(RowText(form, 2, 3), "fourth");
  EXPECT_EQ(RowText(form, 3, 3), "") << "a file that cannot be read";

  folder.WriteFile("t.txt", "changed\n");
  EXPECT_EQ(RowText(form, 0, 3), "first") << "a row's line is read once";
  RereadResultLines(form);
  EXPECT_EQ(RowText(form, 0, 3), "changed");
}

TEST_F(ResultsTest, ThePreviewSelectsTheHitsLine) {
  const std::string path = folder.WriteFile("m.txt", Lines(1, 12, "\n"));
  AddRow(path, 1, 0);
  AddRow(path, 7, LineStart(5, "\n"));
  AddRow(path, 12, LineStart(10, "\n"));
  struct Case {
    int row;
    DWORD start, end;
  };
  // "line 5\r\nline 6\r\nline 7": the third line, 16 to 22; "line 10\r\n
  // line 11\r\nline 12", the file's last line, 18 to 25.
  for (const Case& c : {Case{0, 0, 6}, Case{1, 16, 22}, Case{2, 18, 25}, Case{0, 0, 6}}) {
    Select(c.row);
    DWORD start = 0, end = 0;
    SendDlgItemMessageA(form, ID_PREVIEW, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.start) << c.row;
    EXPECT_EQ(end, c.end) << c.row;
  }
}

TEST_F(ResultsTest, CtrlCCopiesTheSelectedRowAsPathLineAndText) {
  const std::string path = folder.WriteFile("表.c", Lines(1, 9, "\r\n"));
  AddRow(path, 3, LineStart(1, "\r\n"));
  AddRow(path, 7, LineStart(5, "\r\n"));
  Select(1);
  Press('C');
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  Press('C');
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  ASSERT_TRUE(OpenClipboard(form));
  HANDLE data = GetClipboardData(CF_TEXT);
  const std::string copied = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data != nullptr)
    GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied, path + ":7:line 7\r\n");
  EXPECT_EQ(Selected(), 1) << "C alone moves nothing";
}

class EditorFromResultsTest : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string editor = self;
    editor = editor.substr(0, editor.rfind('\\')) + "\\editor_echo.exe";
    ASSERT_LT(editor.size(), sizeof EditorPathText);
    editor.copy(EditorPathText, editor.size());
    EditorPathText[editor.size()] = '\0';
    std::strcpy(EditorOptionText, "-n$L $F");
    echo = folder.Child("echo.txt");
    SetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", echo.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", nullptr);
    ResultsTest::TearDown();
  }

  // The command lines the stand-in editor was started with, once it wrote them.
  std::string EchoedOnce() {
    std::string text;
    PumpProgramUntil([&] {
      text = ReadFileBytes(echo);
      return !text.empty();
    });
    return text;
  }

  // Enter in the list, as the list view tells its form.
  void PressEnterOnList() {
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
  below.iItem = -1;
  SendMessageA(form, WM_NOTIFY, ID_RESULTS, reinterpret_cast<LPARAM>(&below));
  NMITEMACTIVATE onRow = below;
  onRow.iItem = 0;
  SendMessageA(form, WM_NOTIFY, ID_RESULTS, reinterpret_cast<LPARAM>(&onRow));
  EXPECT_EQ(EchoedOnce(), "\"" + std::string(EditorPathText) + "\" -n120 C:\\DIR\\A.TXT\n")
      << "one launch only";
}

}  // namespace
