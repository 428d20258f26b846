#pragma once

#include <windows.h>

#include "text/search_options.h"
#include "stored_settings.h"

// The settings of stored_settings.h in the registry below HKEY_CURRENT_USER,
// moved between that key, the two editor buffers and the controls of the
// main search form. Reads fall back to defaults; writes return -1 on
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

// The last search location, ID_LOCATION.
void LoadTarget(HWND form);
int SaveTarget(HWND form);

// The most-recently-used lists of ID_FILETYPES and ID_STRINGS, 20 entries.
void LoadPatternHistory(HWND form);
int SavePatternHistory(HWND form);
void LoadStringHistory(HWND form);
int SaveStringHistory(HWND form);

// The main window's place and size; false when nothing usable is stored.
bool LoadWindowRect(RECT* rect);
int SaveWindowRect(const RECT& rect);

// The option bits and their controls.
void LoadMode(HWND form);
SearchOptions ReadModeFromForm(HWND form);
int SaveMode(SearchOptions mode);

// Reads the whole text of a control into buffer of capacity bytes. false,
// with buffer empty, when it does not fit: the controls' limits count
// characters where the platform keeps their texts as UTF-16, and a text set
// by a message passes them anyway.
bool ReadControlText(HWND control, char* buffer, int capacity);
