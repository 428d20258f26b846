// The hit made visible, through real searches: the matched strings marked
// in the column "内容" and on the preview's hit line, a window around a
// match far into a long line, and a binary line's control bytes as symbols.

#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "fixture.h"
#include "marked_text.h"
#include "shown_line.h"

namespace {

class HitMarksTest : public AppTest {
 protected:
  // The list can be looked up only after Start, which brings up the form.
  void SetUp() override {
    AppTest::SetUp();
    Start();
    list = GetDlgItem(form, ID_RESULTS);
  }

  // Runs a whole search as a user would: fills the fields, presses the button and pumps messages
  // until the search has ended. The place is quoted because its path may contain blanks. A failed
  // wait leaves only this helper, so callers still have to check the row count.
  void Search(const std::string& place, const std::string& strings, bool binary = false) {
    SetControlText(form, ID_LOCATION, "\"" + place + "\"");
    SetControlText(form, ID_FILETYPES, "*");
    SetControlText(form, ID_STRINGS, strings);
    CheckDlgButton(form, ID_BINARY, binary ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(form, WM_COMMAND, ID_SEARCH_BUTTON, 0);
    ASSERT_TRUE(PumpProgramUntil([] { return SearchRunning == 0; }));
  }

  // The columns of pixels in rect of window, drawn by WM_PRINTCLIENT into a
  // bitmap of its own, that hold the marks' colour: the first and the last,
  // or -1 for none.
  std::pair<int, int> MarkedColumns(HWND window, const RECT& rect) {
    RECT client{};
    GetClientRect(window, &client);
    // The bitmap is made from the window's DC; one made from the new memory DC would be monochrome
    // and lose the marks' colour.
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(window, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    // A new bitmap's pixels are undefined, so it gets a known background before the window draws.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    int first = -1, last = -1;
    // One pixel of the exact colour is enough for a column. Several marks give one span, from the
    // start of the leftmost to the end of the rightmost, and the gap between them does not show.
    for (int x = rect.left; x < rect.right; ++x)
      for (int y = rect.top; y < rect.bottom; ++y)
        if (GetPixel(dc, x, y) == kMarkBackground) {
          first = first < 0 ? x : first;
          last = x;
          break;
        }
    // A bitmap still selected into a DC cannot be deleted properly, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return {first, last};
  }

  RECT LineCell(int row) {
    RECT cell{};
    // The message takes its arguments from the rectangle it will fill: top names the column and
    // left the part wanted.
    cell.top = kLineTextColumn;
    cell.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    return cell;
  }

  // The width of text in the window's font.
  int TextWidth(HWND window, const std::string& text) {
    HDC dc = GetDC(window);
    // Without the window's own font the DC would measure in its default one, and the widths would
    // not match what is drawn.
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
  }

  HWND list = nullptr;
  TempFolder folder;
};

TEST_F(HitMarksTest, TheMatchedStringsAreMarkedInTheColumnAndOnThePreviewsHitLine) {
  // The search ignores case here, so the third line holds two matches, NEEDLE and needle.
  folder.WriteFile("a.txt", "one\ntwo\nxx NEEDLE yy needle\nfour\n");
  Search(folder.path(), "needle");
  ASSERT_EQ(RowCount(form), 1);
  const RECT cell = LineCell(0);
  const auto [first, last] = MarkedColumns(list, cell);
  ASSERT_GE(first, 0) << "the column marks the match";
  // The first mark begins after "xx ", the last ends at the line's end.
  const int margin = 3 * GetSystemMetrics(SM_CXEDGE);
  EXPECT_NEAR(first, cell.left + margin + TextWidth(list, "xx "), 2);
  // The last marked column is part of the mark, so its right edge lies one pixel further on.
  EXPECT_NEAR(last + 1, cell.left + margin + TextWidth(list, "xx NEEDLE yy needle"), 2);

  HWND pane = GetDlgItem(form, ID_PREVIEW);
  RECT paneClient{};
  GetClientRect(pane, &paneClient);
  // Lines count from 0, so 2 is the hit's line. Its first character gives the line's top in the
  // high word, cast to short because positions can be negative.
  const LRESULT hitLine = SendMessageA(pane, EM_LINEINDEX, 2, 0);
  const LRESULT below = SendMessageA(pane, EM_POSFROMCHAR, hitLine, 0);
  const int top = static_cast<short>(HIWORD(below));
  // Four pixels from the top stay within the hit's line, so marks on a line below could not make
  // this pass.
  const RECT onHitLine = {0, top, paneClient.right, top + 4};
  const auto marked = MarkedColumns(pane, onHitLine);
  EXPECT_GE(marked.first, 0) << "the preview marks the match on the hit's line";
  const RECT aboveHitLine = {0, 0, paneClient.right, top};
  EXPECT_EQ(MarkedColumns(pane, aboveHitLine).first, -1) << "and nothing on the other lines";
}

TEST_F(HitMarksTest, AHitAtColumnTwentyThousandShowsItsMatchInTheColumnAndThePreview) {
  // The line has 40006 characters with the match in its middle, so text is left out on both sides
  // and an ellipsis is due at each end.
  const std::string line = std::string(20000, 'a') + "needle" + std::string(20000, 'b');
  folder.WriteFile("min.js", "before\n" + line + "\nafter\n");
  Search(folder.path(), "needle");
  ASSERT_EQ(RowCount(form), 1);
  const std::string text = RowText(form, 0, kLineTextColumn);
  EXPECT_NE(text.find("needle"), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, kEllipsisSize), kEllipsis);
  EXPECT_EQ(text.substr(text.size() - kEllipsisSize), kEllipsis);
  const std::string preview = ControlText(form, ID_PREVIEW);
  // The line before the hit comes whole, and the shortened hit line opens with its ellipsis
  // straight after it.
  EXPECT_EQ(preview.find("before\r\n" + std::string(kEllipsis)), 0u) << preview.substr(0, 40);
  EXPECT_NE(preview.find("needle"), std::string::npos);
  EXPECT_EQ(preview.substr(preview.size() - 7), "after\r\n") << "the lines after the hit's come";
  EXPECT_GE(MarkedColumns(list, LineCell(0)).first, 0);
}

TEST_F(HitMarksTest, ABinaryRowShowsItsControlBytesAndItsMatch) {
  // The literal is split after \x7F because the E would be read as another hex digit. The length
  // of 19 is given since the bytes include NULs.
  folder.WriteFile("b.bin", std::string("\x7F"
                                        "ELF\0\0\x01key\tz\r\nnext\n",
                                        19));
  Search(folder.path(), "key", true);
  ASSERT_EQ(RowCount(form), 1);
  EXPECT_EQ(RowText(form, 0, kLineTextColumn), "^?ELF^@^@^Akey^Iz");
  EXPECT_EQ(ControlText(form, ID_PREVIEW), "^?ELF^@^@^Akey^Iz\r\nnext\r\n");
  EXPECT_GE(MarkedColumns(list, LineCell(0)).first, 0);
}

}  // namespace
