/*
 * Binds the settings functions that take a key to one key shared by the whole process. Each
 * function passes ActiveKey to its namesake in stored_settings, and that extra argument selects
 * the other overload instead of recursing. No lock guards ActiveKey.
 */
#include "settings.h"

#include "registry_store.h"

namespace {

RegistryStore Registry;
// The last text must equal the second and third joined by a backslash: EnsureKey uses the two
// parts, reads and writes use the whole.
SettingsKey ActiveKey = {&Registry, "Software", "Kestrine", "Software\\Kestrine"};

}  // namespace

// A path that is too long leaves ActiveKey as it was, since the length is checked before anything
// is copied.
int SetSettingsKey(const char* parentPath, const char* childName) {
  return SetSettingsKey(&ActiveKey, &Registry, parentPath, childName);
}

int EnsureSettingsKey() { return EnsureSettingsKey(ActiveKey); }

void LoadEditorSettings() { LoadEditorSettings(ActiveKey); }

int SaveEditorSettings() { return SaveEditorSettings(ActiveKey); }

void LoadEncodings() { LoadEncodings(ActiveKey); }

int SaveEncodings() { return SaveEncodings(ActiveKey); }

bool LoadTarget(char (&target)[kLocationTextSize]) { return LoadTarget(ActiveKey, target); }

int SaveTarget(const char* target) { return SaveTarget(ActiveKey, target); }

void LoadHistory(const History& history, HistoryList* list) {
  LoadHistory(ActiveKey, history, list);
}

int SaveHistory(const History& history, const char* current, const char* const* listed,
                int listedCount) {
  return SaveHistory(ActiveKey, history, current, listed, listedCount);
}

bool LoadExplorerMenu() { return LoadExplorerMenu(ActiveKey); }

int SaveExplorerMenu(bool shown) { return SaveExplorerMenu(ActiveKey, shown); }

bool LoadWindowRect(WindowRect* rect) { return LoadWindowRect(ActiveKey, rect); }

int SaveWindowRect(const WindowRect& rect) { return SaveWindowRect(ActiveKey, rect); }

uint32_t LoadWindowDpi() { return LoadWindowDpi(ActiveKey); }

int SaveWindowDpi(uint32_t dpi) { return SaveWindowDpi(ActiveKey, dpi); }

SearchOptions LoadMode() { return LoadMode(ActiveKey); }

int SaveMode(SearchOptions mode) { return SaveMode(ActiveKey, mode); }
