#pragma once

#include "stored_settings.h"

// The settings of stored_settings.h in the registry below HKEY_CURRENT_USER,
// as values: the two editor buffers, DetectEncodings and what the caller
// passes or is given. Reads fall back to defaults; writes return -1 on
// failure and 0 otherwise. Nothing here shows a message.

// Moves the settings to the key parentPath\childName, "Software\Kestrine"
// unless changed; tests use their own key so as never to touch the user's.
// Call it before any other operation here. -1 when the path is too long.
int SetSettingsKey(const char* parentPath, const char* childName);

// Creates the key below its parent, which must exist.
int EnsureSettingsKey();

void LoadEditorSettings();
int SaveEditorSettings();

// DetectEncodings, the value Encodings.
void LoadEncodings();
int SaveEncodings();

// The last search location; false when none can be read.
bool LoadTarget(char (&target)[kLocationTextSize]);
int SaveTarget(const char* target);

// A most-recently-used list of 20 entries: kPatternHistory or
// kStringHistory.
void LoadHistory(const History& history, HistoryList* list);
int SaveHistory(const History& history, const char* current, const char* const* listed,
                int listedCount);

// Whether Explorer's menus hold Kestrine's entry, the value ExplorerMenu.
bool LoadExplorerMenu();
int SaveExplorerMenu(bool shown);

// The main window's place and size; false when nothing usable is stored.
bool LoadWindowRect(WindowRect* rect);
int SaveWindowRect(const WindowRect& rect);

// The DPI that the window's place was stored at; 96 for an older place.
uint32_t LoadWindowDpi();
int SaveWindowDpi(uint32_t dpi);

// The option bits.
SearchOptions LoadMode();
int SaveMode(SearchOptions mode);
