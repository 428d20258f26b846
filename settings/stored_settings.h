#pragma once

#include <atomic>
#include <cstdint>

#include "platform/buffer_sizes.h"
#include "text/search_options.h"
#include "setting_store.h"

// The settings that outlive a run, as values of one key of a store, and the
// rules by which they are read and written, apart from any window. Reads
// fall back to defaults; writes return -1 on failure and 0 otherwise.
// Nothing here shows a message.

// The editor's path and its parameter template ($F, $L, $$).
extern char EditorPathText[kPathBufferSize];
extern char EditorOptionText[kEditorOptionTextSize];

constexpr int kKeyPathSize = 260;

// The key that holds the settings: childName below parentPath, in store.
struct SettingsKey {
  SettingStore* store;
  char parentPath[kKeyPathSize];
  char childName[kKeyPathSize];
  char path[kKeyPathSize];  // parentPath\childName
};

// Points key at parentPath\childName in store; -1, with key unchanged, when
// the path does not fit.
int SetSettingsKey(SettingsKey* key, SettingStore* store, const char* parentPath,
                   const char* childName);

// Creates the key below its parent, which must exist.
int EnsureSettingsKey(const SettingsKey& key);

void LoadEditorSettings(const SettingsKey& key);
int SaveEditorSettings(const SettingsKey& key);

// The last search location; false when none can be read.
bool LoadTarget(const SettingsKey& key, char (&target)[kLocationTextSize]);
int SaveTarget(const SettingsKey& key, const char* target);

// A most-recently-used list of texts, stored as entries 00 to 19.
constexpr int kHistoryEntries = 20;

struct History {
  const char* nameFormat;      // of an entry's value name
  int capacity;                // of an entry, bytes with the NUL
  const char* emptyFieldText;  // what the field shows when nothing is stored
};

constexpr History kPatternHistory = {"Pattern-%02d", kFileTypeTextSize, "*.H *.C *.CPP"};
constexpr History kStringHistory = {"Index-%02d", kStringTextSize, ""};

struct HistoryList {
  int count;
  char items[kHistoryEntries][kFileTypeTextSize];  // the larger capacity
};
static_assert(kPatternHistory.capacity <= kFileTypeTextSize &&
              kStringHistory.capacity <= kFileTypeTextSize);

// Reads the entries from 00 on, in their stored order, up to the first
// number that is missing. An entry that is there but cannot be read (longer
// than the capacity) is skipped, and one equal to an entry read before it
// is listed once: neither may hide the entries after it.
void LoadHistory(const SettingsKey& key, const History& history, HistoryList* list);

// The field's text after a load: the most recent entry, else the default.
const char* HistoryFieldText(const History& history, const HistoryList& list);

// Stores current as entry 00, then the listed texts in their order, less
// the one equal to current and those too long to be read back, until 20
// entries are stored. Entries above the last one written are left as they
// are. -1 when current itself does not fit or a write fails.
int SaveHistory(const SettingsKey& key, const History& history, const char* current,
                const char* const* listed, int listedCount);

// Whether UTF-8 and UTF-16 files are told from Shift-JIS ones by their
// first bytes, as the settings dialog sets it; else every file is read as
// Shift-JIS. Set on the UI thread, read by the search when it starts.
extern std::atomic<bool> DetectEncodings;

// The value Encodings, a number: 0 reads every file as Shift-JIS; any
// other, or none (a value that is no 4-byte number counts as none), tells
// the encodings apart.
void LoadEncodings(const SettingsKey& key);
int SaveEncodings(const SettingsKey& key);

// Whether Explorer's menus of folders, folder backgrounds and drives hold
// Kestrine's entry, as the settings dialog last set it: the value
// ExplorerMenu, a number, 1 for shown. None, 0, or a value of another type
// or size: not shown.
bool LoadExplorerMenu(const SettingsKey& key);
int SaveExplorerMenu(const SettingsKey& key, bool shown);

// The main window's place and size at the last end, the value "WindowRect":
// its left, top, right and bottom edges, four 32-bit numbers low byte first
// (16 bytes). Settings from before it have no such value.
struct WindowRect {
  int32_t left, top, right, bottom;
};
static_assert(sizeof(WindowRect) == 16);

// false when nothing usable is stored: no value, another size or type, or
// an empty rectangle.
bool LoadWindowRect(const SettingsKey& key, WindowRect* rect);
int SaveWindowRect(const SettingsKey& key, const WindowRect& rect);

// The DPI of the window when its place was stored, the value "WindowDpi", a
// number: the stored size is scaled from it to the window's DPI. The
// programs before it were scaled by the system and stored their places in
// pixels of 96 DPI, so no value gives 96, and so does one that is no 4-byte
// number or lies outside 48 to 1536 (50 to 1600 %).
constexpr uint32_t kStoredDpiOfOldPlaces = 96;
uint32_t LoadWindowDpi(const SettingsKey& key);
int SaveWindowDpi(const SettingsKey& key, uint32_t dpi);

// The option bits: the known bits of the stored value, MODE_SUBFOLDERS
// alone when it cannot be read or is no 4-byte number.
SearchOptions LoadMode(const SettingsKey& key);
int SaveMode(const SettingsKey& key, SearchOptions mode);
