#include "form_settings.h"

#include <string>
#include <vector>

#include "control_text.h"
#include "resource.h"
#include "settings.h"

namespace {

struct FormHistory {
  int control;
  const History& history;
};
const FormHistory kPatternField = {ID_FILETYPES, kPatternHistory};
const FormHistory kStringField = {ID_STRINGS, kStringHistory};

void LoadHistoryField(HWND form, const FormHistory& field) {
  HistoryList list;
  LoadHistory(field.history, &list);
  SendDlgItemMessageA(form, field.control, CB_RESETCONTENT, 0, 0);
  // At the end, whatever the sorted style says: the stored order is the
  // order of use.
  for (int i = 0; i < list.count; ++i)
    SendDlgItemMessageA(form, field.control, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(list.items[i]));
  if (list.count > 0)
    SendDlgItemMessageA(form, field.control, CB_SETCURSEL, 0, 0);
  else
    SetDlgItemTextA(form, field.control, HistoryFieldText(field.history, list));
}

// The first items of the list, whole whatever their length: the message that
// fetches one takes no buffer size, so each is sized by its reported length.
std::vector<std::string> FetchListItems(HWND form, int control) {
  std::vector<std::string> items;
  for (int index = 0; index < kHistoryEntries; ++index) {
    const LRESULT length = SendDlgItemMessageA(form, control, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
      break;
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessageA(form, control, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    items.emplace_back(text.data());
  }
  return items;
}

int SaveHistoryField(HWND form, const FormHistory& field) {
  char current[kFileTypeTextSize];
  if (!ReadControlText(GetDlgItem(form, field.control), current, field.history.capacity))
    return -1;
  const std::vector<std::string> items = FetchListItems(form, field.control);
  const char* listed[kHistoryEntries];
  for (size_t i = 0; i < items.size(); ++i)
    listed[i] = items[i].c_str();
  return SaveHistory(field.history, current, listed, static_cast<int>(items.size()));
}

void CheckBox(HWND form, int control) { CheckDlgButton(form, control, BST_CHECKED); }

bool IsChecked(HWND form, int control) { return IsDlgButtonChecked(form, control) == BST_CHECKED; }

}  // namespace

void LoadTarget(HWND form) {
  char target[kLocationTextSize];
  if (LoadTarget(target))
    SetDlgItemTextA(form, ID_LOCATION, target);
}

int SaveTarget(HWND form) {
  char target[kLocationTextSize];
  if (!ReadControlText(GetDlgItem(form, ID_LOCATION), target, sizeof target))
    return -1;
  return SaveTarget(target);
}

void LoadPatternHistory(HWND form) { LoadHistoryField(form, kPatternField); }

int SavePatternHistory(HWND form) { return SaveHistoryField(form, kPatternField); }

void LoadStringHistory(HWND form) { LoadHistoryField(form, kStringField); }

int SaveStringHistory(HWND form) { return SaveHistoryField(form, kStringField); }

void LoadMode(HWND form) {
  const SearchOptions mode = LoadMode();
  // Only ever checks: the form's controls start unchecked and enabled.
  if (mode & MODE_SUBFOLDERS)
    CheckBox(form, ID_SUBFOLDERS);
  CheckBox(form, (mode & MODE_ANY) ? ID_OR : ID_AND);
  if (mode & MODE_BINARY) {
    // Raw bytes know neither case nor width; the boxes keep their checks.
    CheckBox(form, ID_BINARY);
    EnableWindow(GetDlgItem(form, ID_MATCH_CASE), FALSE);
    EnableWindow(GetDlgItem(form, ID_MATCH_WIDTH), FALSE);
  }
  if (mode & MODE_REGEX)
    CheckBox(form, ID_REGEX);
  if (mode & MODE_MATCH_CASE)
    CheckBox(form, ID_MATCH_CASE);
  if (mode & MODE_MATCH_WIDTH)
    CheckBox(form, ID_MATCH_WIDTH);
}

SearchOptions ReadModeFromForm(HWND form) {
  // A disabled box counts by its check, so the case and width choices
  // survive a period in binary mode. AND is the absence of MODE_ANY.
  SearchOptions mode = 0;
  if (IsChecked(form, ID_SUBFOLDERS))
    mode |= MODE_SUBFOLDERS;
  if (IsChecked(form, ID_OR))
    mode |= MODE_ANY;
  if (IsChecked(form, ID_BINARY))
    mode |= MODE_BINARY;
  if (IsChecked(form, ID_REGEX))
    mode |= MODE_REGEX;
  if (IsChecked(form, ID_MATCH_CASE))
    mode |= MODE_MATCH_CASE;
  if (IsChecked(form, ID_MATCH_WIDTH))
    mode |= MODE_MATCH_WIDTH;
  return mode;
}
