// The preview pane: the five lines from the hit's preview offset, the hit's
// line selected, as the results list shows its rows there.

#include "preview_pane.h"

#include <gtest/gtest.h>

#include <string>

#include "results_fixture.h"

namespace {

using PreviewTest = ResultsTest;

TEST_F(PreviewTest, PreviewShowsFiveLinesAroundTheHitForCrLfAndLfAlike) {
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

TEST_F(PreviewTest, PreviewFailuresAreSilentAndTheSameRowIsNotReadAgain) {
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

TEST_F(PreviewTest, ThePreviewSelectsTheHitsLine) {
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

}  // namespace
