#pragma once

// The program started with its results list at hand, and files of numbered
// lines whose hits the tests add as rows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app_fixture.h"
#include "fixture.h"
#include "list_view.h"
#include "results_list.h"

inline std::string Lines(int first, int last, const char* end) {
  std::string text;
  for (int line = first; line <= last; ++line)
    text += "line " + std::to_string(line) + end;
  return text;
}

// The start of line n of a file whose lines are "line N" and the line end.
inline int64_t LineStart(int n, const char* end) {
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
