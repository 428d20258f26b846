#pragma once

// The program in-process: the real start-up, main window and search form from
// the real resources, on the test's thread, which is the UI thread, with the
// settings in the tests' own registry key.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "app.h"
#include "list_view.h"
#include "main_form.h"
#include "main_window.h"
#include "resource.h"
#include "results_list.h"
#include "settings.h"
#include "test_key.h"
#include "ui_support.h"
#include "window_text.h"

inline bool Checked(HWND form, int id) { return IsDlgButtonChecked(form, id) == BST_CHECKED; }
inline bool Enabled(HWND form, int id) { return IsWindowEnabled(GetDlgItem(form, id)) != FALSE; }

inline HICON ButtonFace(HWND form) {
  return reinterpret_cast<HICON>(
      SendDlgItemMessageA(form, ID_SEARCH_BUTTON, BM_GETIMAGE, IMAGE_ICON, 0));
}

inline int RowCount(HWND form) { return ListRowCount(GetDlgItem(form, ID_RESULTS)); }

inline std::string RowText(HWND form, int row, int column) {
  // Text longer than 259 bytes arrives cut, as the closing zero needs the last place.
  char text[260] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendDlgItemMessageA(form, ID_RESULTS, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

// The LPARAM carries the address of the counter; returning TRUE keeps the enumeration going.
inline BOOL CALLBACK CountVisible(HWND window, LPARAM count) {
  if (IsWindowVisible(window))
    ++*reinterpret_cast<int*>(count);
  return TRUE;
}

inline int VisibleWindowsOfThisThread() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountVisible, reinterpret_cast<LPARAM>(&count));
  return count;
}

class AppTest : public SettingsInTestKey {
 protected:
  void TearDown() override {
    // The order matters: a window class cannot be unregistered while a window of it exists, and
    // the rich edit library must outlive its controls.
    if (MainWindow != nullptr && IsWindow(MainWindow))
      DestroyWindow(MainWindow);
    PumpProgramUntil([] { return false; }, 50);  // takes the quit message out too
    UnregisterClassA("kestrine", GetModuleHandleA(nullptr));
    if (RichEditLibrary != nullptr)
      FreeLibrary(RichEditLibrary);
    RichEditLibrary = nullptr;
    MainWindow = MainForm = LastFocus = nullptr;
    ResultHits.Clear();
    LastPreviewRow = -1;
    SettingsInTestKey::TearDown();
  }

  void Start(const std::string& commandLine = "") {
    commandLine_ = commandLine;
    ASSERT_TRUE(StartApplication(GetModuleHandleA(nullptr), commandLine_.c_str()));
    form = MainForm;
    // The process starts once for every test: the lines read for an earlier
    // test's rows would stand in for this test's.
    ClearResultRows(form);
  }

  HWND form = nullptr;
  // Keeps the characters behind the pointer given to StartApplication valid after Start has
  // returned.
  std::string commandLine_;
};
