#include "location_input.h"

#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app.h"
#include "input/location.h"
#include "input/location_text.h"
#include "message_box.h"
#include "resource.h"
#include "input/tokenizer.h"
#include "platform/files.h"
#include "text/shift_jis.h"

namespace {

constexpr char kCommandLineQuotes[] = "検索対象に欄に不整合な引用符があります。";

HWND BrowseOwner = nullptr;

// The folder the browser gave last, while the program runs.
char LastBrowsedFolder[MAX_PATH] = "";

// The append rule, with its warning when the place does not fit.
bool AppendOrWarn(HWND form, char* text, const char* place) {
  if (AppendLocationPlace(text, place))
    return true;
  ShowWarning(form, "%s", kTooManyPlaces);
  return false;
}

void ReadLocation(HWND form, char (&text)[kLocationTextSize]) {
  text[0] = '\0';
  GetDlgItemTextA(form, ID_LOCATION, text, kLocationTextSize);
}

// Composes the places of a token list: normalised where they exist, as typed
// otherwise. false after the warning of the first that does not fit.
bool ComposePlaces(HWND form, int count, char* const* tokens, char (&text)[kLocationTextSize]) {
  text[0] = '\0';
  for (int i = 0; i < count; ++i) {
    char normalized[kPathBufferSize];
    const char* place = NormalizeLocation(tokens[i], normalized) == 0 ? normalized : tokens[i];
    if (!AppendOrWarn(form, text, place))
      return false;
  }
  return true;
}

// The folder that place names, or the folder of the file it names; false
// when it names neither.
bool FolderOfPlace(const char* place, char (&folder)[MAX_PATH]) {
  char normalized[kPathBufferSize];
  PathAttributes attributes{};
  if (NormalizeLocation(place, normalized) != 0 || ReadPathAttributes(normalized, &attributes) != 0)
    return false;
  if (attributes.kind == PathKind::Special)
    return false;
  if (attributes.kind == PathKind::File) {
    // The folder is all before the last separator, a root's with it.
    char* separator = nullptr;
    for (char* at = FindCharShiftJis(normalized, '\\'); at != nullptr;
         at = FindCharShiftJis(at + 1, '\\'))
      separator = at;
    if (separator == nullptr)
      return false;
    const bool root = separator == normalized + 2 && normalized[1] == ':';
    separator[root ? 1 : 0] = '\0';
  }
  std::snprintf(folder, sizeof folder, "%s", normalized);
  return true;
}

}  // namespace

void BrowseStartFolder(HWND form, char (&folder)[MAX_PATH]) {
  char text[kLocationTextSize];
  ReadLocation(form, text);
  int count = 0;
  char** tokens = nullptr;
  if (TokenizeField(kTokenizePaths, text, &count, &tokens) == 0) {
    bool found = false;
    for (int i = count - 1; i >= 0 && !found; --i)
      found = FolderOfPlace(tokens[i], folder);
    std::free(tokens);
    if (found)
      return;
  }
  std::snprintf(folder, sizeof folder, "%s", LastBrowsedFolder);
}

int SetLocationFromCommandLine(HWND form, const char* text) {
  // The tokenizer splits in place; the command line itself stays as given.
  std::vector<char> line(text, text + std::strlen(text) + 1);
  int count = 0;
  char** tokens = nullptr;
  if (TokenizeField(kTokenizePaths, line.data(), &count, &tokens) < 0) {
    ShowWarning(form, "%s", kCommandLineQuotes);
    return -1;
  }
  char composed[kLocationTextSize];
  const bool fits = ComposePlaces(form, count, tokens, composed);
  std::free(tokens);
  if (!fits)
    return -1;
  SetDlgItemTextA(form, ID_LOCATION, composed);
  return 0;
}

int AppendDroppedPaths(HWND form, HDROP drop) {
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  char text[kLocationTextSize];
  ReadLocation(form, text);
  bool fits = true;
  for (UINT i = 0; i < count && fits; ++i) {
    // A name too long for the buffer would come cut: it is refused whole.
    if (DragQueryFileA(drop, i, nullptr, 0) >= MAX_PATH) {
      ShowWarning(form, "%s", kTooManyPlaces);
      fits = false;
      break;
    }
    char name[MAX_PATH];
    DragQueryFileA(drop, i, name, MAX_PATH);
    fits = AppendOrWarn(form, text, name);
  }
  DragFinish(drop);
  if (!fits)
    return -1;
  SetDlgItemTextA(form, ID_LOCATION, text);
  return 0;
}

void BrowseIntoLocation(HWND form) {
  char text[kLocationTextSize];
  ReadLocation(form, text);
  char start[MAX_PATH];
  BrowseStartFolder(form, start);
  char folder[MAX_PATH];
  if (BrowseForFolder(form, "検索場所", start[0] != '\0' ? start : nullptr, folder) < 0)
    return;
  std::snprintf(LastBrowsedFolder, sizeof LastBrowsedFolder, "%s", folder);
  if (AppendOrWarn(form, text, folder))
    SetDlgItemTextA(form, ID_LOCATION, text);
}

int BrowseForFolder(HWND owner, const char* title, const char* initialSelection, char* path) {
  BrowseOwner = owner;
  BROWSEINFOA browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = title;
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = BrowseCallback;
  browse.lParam = reinterpret_cast<LPARAM>(initialSelection);
  LPITEMIDLIST item = SHBrowseForFolderA(&browse);
  if (item == nullptr)
    return -1;
  path[0] = '\0';
  SHGetPathFromIDListA(item, path);
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator != nullptr) {
    allocator->Free(item);
    allocator->Release();
  }
  return 0;
}

int CALLBACK BrowseCallback(HWND browser, UINT event, LPARAM eventData, LPARAM callerData) {
  if (event == BFFM_INITIALIZED) {
    CenterWindow(browser, BrowseOwner);
    if (callerData != 0)
      SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, callerData);
  } else if (event == BFFM_SELCHANGED) {
    char path[MAX_PATH] = "";
    SHGetPathFromIDListA(reinterpret_cast<LPITEMIDLIST>(eventData), path);
    // OK only while the item is a folder of the file system.
    SendMessageA(browser, BFFM_ENABLEOK, 0, path[0] != '\0' ? 1 : 0);
  }
  return 0;
}
