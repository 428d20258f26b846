#pragma once

#include <windows.h>

#include "search_options.h"

// The settings that outlive a run, kept as values of one registry key under
// HKEY_CURRENT_USER and moved between that key, the two editor buffers and
// the controls of the main search form. Reads fall back to defaults; writes
// return -1 on failure and 0 otherwise. Nothing here shows a message.

constexpr int EDITOR_PATH_SIZE = 260;   // with the NUL
constexpr int EDITOR_OPTION_SIZE = 32;  // with the NUL

// The editor's path and its parameter template ($F, $L, $$).
extern char EditorPathText[EDITOR_PATH_SIZE];
extern char EditorOptionText[EDITOR_OPTION_SIZE];

// Moves the settings to the key parentPath\childName, "Software\Kestrine"
// unless changed; tests use their own key so as never to touch the user's.
// Call it before any other operation here. -1 when the path is too long.
int SetSettingsKey(const char* parentPath, const char* childName);

// The key's path below HKEY_CURRENT_USER.
const char* SettingsKeyPath();

// Creates the key below its parent, which must exist.
int EnsureSettingsKey();

void LoadEditorSettings();
int SaveEditorSettings();

// The last search location, ID_LOCATION.
void LoadTarget(HWND form);
int SaveTarget(HWND form);

// The most-recently-used lists of ID_FILETYPES and ID_STRINGS, 20 entries.
void LoadPatternHistory(HWND form);
int SavePatternHistory(HWND form);
void LoadStringHistory(HWND form);
int SaveStringHistory(HWND form);

// The option bits and their controls.
void LoadMode(HWND form);
SearchOptions ReadModeFromForm(HWND form);
int SaveMode(SearchOptions mode);
