#include "settings.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "registry_store.h"
#include "resource.h"

char EditorPathText[EDITOR_PATH_SIZE];
char EditorOptionText[EDITOR_OPTION_SIZE];

namespace {

constexpr int KEY_PATH_SIZE = 260;
char SettingsParent[KEY_PATH_SIZE] = "Software";
char SettingsChild[KEY_PATH_SIZE] = "Kestrine";
char SettingsPath[KEY_PATH_SIZE] = "Software\\Kestrine";

constexpr char DEFAULT_EDITOR_PATH[] = "C:\\Windows\\NotePad.exe";
constexpr char DEFAULT_EDITOR_OPTION[] = "$F";
constexpr char DEFAULT_PATTERNS[] = "*.H *.C *.CPP";
constexpr SearchOptions DEFAULT_MODE = MODE_SUBFOLDERS;

constexpr int TARGET_SIZE = 2048;
constexpr int HISTORY_ENTRIES = 20;
constexpr int HISTORY_TEXT_SIZE = 260;  // the larger of the two capacities

struct History {
  int control;
  const char* nameFormat;
  DWORD capacity;  // bytes with the NUL
};
constexpr History PATTERN_HISTORY = {ID_FILETYPES, "Pattern-%02d", 260};
constexpr History STRING_HISTORY = {ID_STRINGS, "Index-%02d", 256};
static_assert(PATTERN_HISTORY.capacity <= HISTORY_TEXT_SIZE &&
              STRING_HISTORY.capacity <= HISTORY_TEXT_SIZE);

// Reads a text value into text. A value that fills the capacity without a
// NUL counts as unreadable, like a longer one: cutting it could split a
// double-byte character.
bool ReadText(const char* name, char* text, DWORD capacity) {
  DWORD type;
  DWORD size = capacity;
  if (ReadSetting(HKEY_CURRENT_USER, SettingsPath, name, &type, text, &size) < 0) return false;
  if (size < capacity) {
    text[size] = '\0';  // the store adds none, and the stored type is not trusted
    return true;
  }
  return text[capacity - 1] == '\0';
}

int WriteText(const char* name, const char* text) {
  DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
  return WriteSetting(HKEY_CURRENT_USER, SettingsPath, name, REG_SZ, text, size) < 0 ? -1 : 0;
}

void CopyText(char* buffer, size_t size, const char* text) {
  std::snprintf(buffer, size, "%s", text);
}

void FormatEntryName(const History& history, int entry, char (&name)[16]) {
  std::snprintf(name, sizeof name, history.nameFormat, entry);
}

int WriteEntry(const History& history, int entry, const char* text) {
  char name[16];
  FormatEntryName(history, entry, name);
  return WriteText(name, text);
}

void LoadHistory(HWND form, const History& history) {
  SendDlgItemMessageA(form, history.control, CB_RESETCONTENT, 0, 0);
  for (int entry = 0; entry < HISTORY_ENTRIES; ++entry) {
    char name[16];
    FormatEntryName(history, entry, name);
    char text[HISTORY_TEXT_SIZE];
    if (!ReadText(name, text, history.capacity)) break;
    // At the end, whatever the sorted style says: the stored order is the
    // order of use.
    SendDlgItemMessageA(form, history.control, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text));
  }
}

enum class ListItem { Missing, TooLong, Read };

// Fetches list item index. The message that fetches it takes no buffer
// size, so the buffer is sized by the item's reported length.
ListItem FetchListItem(HWND form, const History& history, int index, std::vector<char>& text) {
  LRESULT length = SendDlgItemMessageA(form, history.control, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR) return ListItem::Missing;
  text.assign(static_cast<size_t>(length) + 1, '\0');
  SendDlgItemMessageA(form, history.control, CB_GETLBTEXT, index,
                      reinterpret_cast<LPARAM>(text.data()));
  return std::strlen(text.data()) < history.capacity ? ListItem::Read : ListItem::TooLong;
}

// The field text first, then the listed entries without it in their order,
// at most 20. Entries above the last one written are left as they are.
int SaveHistory(HWND form, const History& history) {
  char current[HISTORY_TEXT_SIZE];
  GetDlgItemTextA(form, history.control, current, static_cast<int>(history.capacity));
  if (WriteEntry(history, 0, current) < 0) return -1;

  int next = 1;
  std::vector<char> item;
  for (int index = 0; index < HISTORY_ENTRIES && next < HISTORY_ENTRIES; ++index) {
    ListItem fetched = FetchListItem(form, history, index, item);
    if (fetched == ListItem::Missing) break;
    // An item too long to be read back would end the history at the next load.
    if (fetched == ListItem::TooLong || std::strcmp(item.data(), current) == 0) continue;
    if (WriteEntry(history, next, item.data()) < 0) return -1;
    ++next;
  }
  return 0;
}

void CheckBox(HWND form, int control) { CheckDlgButton(form, control, BST_CHECKED); }

bool IsChecked(HWND form, int control) {
  return IsDlgButtonChecked(form, control) == BST_CHECKED;
}

}  // namespace

int SetSettingsKey(const char* parentPath, const char* childName) {
  char path[KEY_PATH_SIZE];
  int length = std::snprintf(path, sizeof path, "%s\\%s", parentPath, childName);
  if (length < 0 || length >= KEY_PATH_SIZE) return -1;
  CopyText(SettingsParent, sizeof SettingsParent, parentPath);
  CopyText(SettingsChild, sizeof SettingsChild, childName);
  CopyText(SettingsPath, sizeof SettingsPath, path);
  return 0;
}

const char* SettingsKeyPath() { return SettingsPath; }

int EnsureSettingsKey() {
  return EnsureKey(HKEY_CURRENT_USER, SettingsParent, SettingsChild) < 0 ? -1 : 0;
}

void LoadEditorSettings() {
  if (!ReadText("EditorPath", EditorPathText, sizeof EditorPathText))
    CopyText(EditorPathText, sizeof EditorPathText, DEFAULT_EDITOR_PATH);
  if (!ReadText("EditorOption", EditorOptionText, sizeof EditorOptionText))
    CopyText(EditorOptionText, sizeof EditorOptionText, DEFAULT_EDITOR_OPTION);
}

int SaveEditorSettings() {
  if (WriteText("EditorPath", EditorPathText) < 0) return -1;
  return WriteText("EditorOption", EditorOptionText);
}

void LoadTarget(HWND form) {
  char target[TARGET_SIZE];
  if (ReadText("Target", target, sizeof target)) SetDlgItemTextA(form, ID_LOCATION, target);
}

int SaveTarget(HWND form) {
  char target[TARGET_SIZE];
  GetDlgItemTextA(form, ID_LOCATION, target, sizeof target);
  return WriteText("Target", target);
}

void LoadPatternHistory(HWND form) {
  LoadHistory(form, PATTERN_HISTORY);
  if (SendDlgItemMessageA(form, ID_FILETYPES, CB_GETCOUNT, 0, 0) > 0)
    SendDlgItemMessageA(form, ID_FILETYPES, CB_SETCURSEL, 0, 0);
  else
    SetDlgItemTextA(form, ID_FILETYPES, DEFAULT_PATTERNS);
}

int SavePatternHistory(HWND form) { return SaveHistory(form, PATTERN_HISTORY); }

void LoadStringHistory(HWND form) {
  LoadHistory(form, STRING_HISTORY);
  // With an empty list this selects nothing and the field stays empty.
  SendDlgItemMessageA(form, ID_STRINGS, CB_SETCURSEL, 0, 0);
}

int SaveStringHistory(HWND form) { return SaveHistory(form, STRING_HISTORY); }

void LoadMode(HWND form) {
  DWORD mode = 0;  // a value shorter than 4 bytes leaves the rest 0
  DWORD type;
  DWORD size = sizeof mode;
  if (ReadSetting(HKEY_CURRENT_USER, SettingsPath, "Mode", &type, &mode, &size) < 0)
    mode = DEFAULT_MODE;

  // Only ever checks: the form's controls start unchecked and enabled.
  if (mode & MODE_SUBFOLDERS) CheckBox(form, ID_SUBFOLDERS);
  CheckBox(form, (mode & MODE_ANY) ? ID_OR : ID_AND);
  if (mode & MODE_BINARY) {
    // Raw bytes know neither case nor width; the boxes keep their checks.
    CheckBox(form, ID_BINARY);
    EnableWindow(GetDlgItem(form, ID_MATCH_CASE), FALSE);
    EnableWindow(GetDlgItem(form, ID_MATCH_WIDTH), FALSE);
  }
  if (mode & MODE_MATCH_CASE) CheckBox(form, ID_MATCH_CASE);
  if (mode & MODE_MATCH_WIDTH) CheckBox(form, ID_MATCH_WIDTH);
}

SearchOptions ReadModeFromForm(HWND form) {
  // A disabled box counts by its check, so the case and width choices
  // survive a period in binary mode. AND is the absence of MODE_ANY.
  SearchOptions mode = 0;
  if (IsChecked(form, ID_SUBFOLDERS)) mode |= MODE_SUBFOLDERS;
  if (IsChecked(form, ID_OR)) mode |= MODE_ANY;
  if (IsChecked(form, ID_BINARY)) mode |= MODE_BINARY;
  if (IsChecked(form, ID_MATCH_CASE)) mode |= MODE_MATCH_CASE;
  if (IsChecked(form, ID_MATCH_WIDTH)) mode |= MODE_MATCH_WIDTH;
  return mode;
}

int SaveMode(SearchOptions mode) {
  DWORD value = static_cast<DWORD>(mode);
  return WriteSetting(HKEY_CURRENT_USER, SettingsPath, "Mode", REG_DWORD, &value, sizeof value) < 0
             ? -1
             : 0;
}
