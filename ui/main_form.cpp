#include "main_form.h"

#include "app.h"
#include "platform/buffer_sizes.h"
#include "form_front_end.h"
#include "form_layout.h"
#include "form_settings.h"
#include "location_input.h"
#include "message_box.h"
#include "preview_pane.h"
#include "resource.h"
#include "results_list.h"
#include "results_menu.h"
#include "results_sort.h"
#include "search_status.h"
#include "window_dpi.h"

int SearchRunning = 0;

namespace {

// The inputs that a running search locks, in this order.
constexpr int kInputs[] = {ID_LOCATION, ID_CLEAR, ID_BROWSE, ID_FILETYPES, ID_SUBFOLDERS,
                           ID_STRINGS,  ID_REGEX, ID_AND,    ID_OR,        ID_BINARY};

bool IsChecked(HWND form, int id) { return IsDlgButtonChecked(form, id) == BST_CHECKED; }

void EnableControl(HWND form, int id, bool enable) {
  EnableWindow(GetDlgItem(form, id), enable ? TRUE : FALSE);
}

void SetButtonFace(HWND form, HICON face) {
  SendDlgItemMessageA(form, ID_SEARCH_BUTTON, BM_SETIMAGE, IMAGE_ICON,
                      reinterpret_cast<LPARAM>(face));
}

// A button face of 80 x 11 pixels at 96 DPI, as the icon holds it drawn for
// each scale from 100 to 300 % in steps of 25.
HICON LoadButtonFace(int id, UINT dpi) {
  return static_cast<HICON>(LoadImageA(AppInstance, MAKEINTRESOURCEA(id), IMAGE_ICON,
                                       ScaleToDpi(80, dpi), ScaleToDpi(11, dpi), LR_DEFAULTCOLOR));
}

// The faces for the form's DPI, the one that fits the search's state on
// the button; the faces of another DPI go.
void ReplaceButtonFaces(HWND form, UINT dpi) {
  const HICON oldSearch = SearchFaceIcon;
  const HICON oldStop = StopFaceIcon;
  SearchFaceIcon = LoadButtonFace(ICON2_SEARCH, dpi);
  StopFaceIcon = LoadButtonFace(ICON3_STOP, dpi);
  SetButtonFace(form, SearchRunning ? StopFaceIcon : SearchFaceIcon);
  for (HICON face : {oldSearch, oldStop})
    if (face != nullptr)
      DestroyIcon(face);
}

// Binary search compares raw bytes, so case and width cannot be chosen; the
// boxes keep their marks for when it is unchecked.
void EnableFoldingBoxes(HWND form, bool enable) {
  EnableControl(form, ID_MATCH_CASE, enable);
  EnableControl(form, ID_MATCH_WIDTH, enable);
}

void SetUpForm(HWND form) {
  // Room for each buffer's NUL. Where the platform counts the limits in
  // characters, a text may still outgrow its buffer: the search job refuses
  // it.
  SendDlgItemMessageA(form, ID_LOCATION, EM_LIMITTEXT, kLocationTextSize - 1, 0);
  SendDlgItemMessageA(form, ID_FILETYPES, CB_LIMITTEXT, kFileTypeTextSize - 1, 0);
  SendDlgItemMessageA(form, ID_STRINGS, CB_LIMITTEXT, kStringTextSize - 1, 0);
  SetupResultColumns(form);
  RememberFormLayout(form);
  SetUpPreviewPane(form);
  SearchRunning = 0;
  ReplaceButtonFaces(form, FormDpi());
  // A command line replaces the stored location, even when it is refused.
  if (CommandLineText[0] != '\0')
    SetLocationFromCommandLine(form, CommandLineText);
  else
    LoadTarget(form);
  LoadStringHistory(form);
  LoadPatternHistory(form);
  LoadMode(form);
  SetFocus(GetDlgItem(form, ID_STRINGS));
}

DWORD WINAPI SearchThread(LPVOID form) {
  RunFormSearch(static_cast<HWND>(form));
  return 0;
}

// The search button: a stop while a search runs, else a new search on a
// worker thread. Either way the focus goes to the results.
void SearchOrStop(HWND form) {
  if (SearchRunning) {
    FormSearchRun.StopRequested.store(1, std::memory_order_relaxed);
  } else {
    EnableInputs(form, 0);
    SearchRunning = 1;
    FormSearchRun.StopRequested.store(0, std::memory_order_relaxed);
    HANDLE thread = CreateThread(nullptr, 0, SearchThread, form, 0, nullptr);
    if (thread == nullptr) {
      ShowError(nullptr, "%s", "スレッドを起動できません。");
      DestroyWindow(form);
      return;
    }
    CloseHandle(thread);
  }
  SetFocus(GetDlgItem(form, ID_RESULTS));
}

void OnSearchDone(HWND form, LPARAM endCode) {
  if (endCode != 0) {
    DestroyWindow(form);
    return;
  }
  EnableInputs(form, 1);
  SearchRunning = 0;
}

}  // namespace

INT_PTR CALLBACK MainFormProc(HWND form, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetUpForm(form);
      return 0;
    case WM_COMMAND:
      return OnFormCommand(form, wParam, lParam);
    case WM_NOTIFY:
      return OnResultsNotify(form, static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
    case WM_DROPFILES:
      AppendDroppedPaths(form, reinterpret_cast<HDROP>(wParam));
      return 1;
    case WM_SEARCH_DONE:
      OnSearchDone(form, lParam);
      return 1;
    case WM_CLEAR_RESULTS:
      BeginResults(form);
      StartSearchStatus(form);
      return 1;
    case WM_ROWS_SORTED:
      TakeSortedRows(form);
      return 1;
    case WM_CONTEXTMENU:
      return OnResultsContextMenu(form, reinterpret_cast<HWND>(wParam), lParam);
    case WM_SYNC_RESULTS:
      SyncResultRows(form);
      return 1;
    case WM_END_SEARCH_STATUS:
      EndSearchStatus(form);
      return 1;
    case WM_TIMER:
      if (wParam == kLineRetryTimer)
        RetryResultLines(form);
      else
        UpdateSearchStatus(form);
      return 1;
    case WM_SIZE:
      LayOutForm(form, LOWORD(lParam), HIWORD(lParam));
      return 1;
    case WM_SETFOCUS:
      if (LastFocus != nullptr)
        SetFocus(LastFocus);
      return 1;
    case WM_DESTROY:
      // The form going ends the program, unless the main window took it along.
      if (!MainWindowClosing)
        DestroyWindow(GetParent(form));
      return 1;
    case WM_NCDESTROY:
      // The controls, gone now, drew in the font of the form's DPI.
      ForgetFormLayout();
      return 0;
  }
  return 0;
}

INT_PTR OnFormCommand(HWND form, WPARAM wParam, LPARAM /*lParam*/) {
  switch (LOWORD(wParam)) {
    case ID_SEARCH_BUTTON:
      SearchOrStop(form);
      return 1;
    case ID_BROWSE:
      BrowseIntoLocation(form);
      return 1;
    case ID_CLEAR:
      SetDlgItemTextA(form, ID_LOCATION, "");
      return 1;
    case ID_BINARY:
      EnableFoldingBoxes(form, !IsChecked(form, ID_BINARY));
      return 1;
  }
  return RunResultsCommand(form, LOWORD(wParam));
}

void ScaleFormToDpi(HWND form, UINT dpi) {
  const UINT oldDpi = FormDpi();
  ScaleFormLayout(form, dpi);
  ScaleResultColumns(form, oldDpi, dpi);
  ReplaceButtonFaces(form, dpi);
}

void EnableInputs(HWND form, int enable) {
  for (const int id : kInputs)
    EnableControl(form, id, enable != 0);
  if (enable) {
    if (!IsChecked(form, ID_BINARY))
      EnableFoldingBoxes(form, true);
    SetButtonFace(form, SearchFaceIcon);
  } else {
    EnableFoldingBoxes(form, false);
    SetButtonFace(form, StopFaceIcon);
  }
}
