/*
 * Translates between the program's settings and named values in whatever store the key points to.
 * Texts, numbers and the window rectangle each have their own checks on reading, so a missing or
 * malformed value ends in a default or false. Writers turn a negative store status into -1. The
 * editor texts and DetectEncodings are globals that loading fills and saving reads; everything
 * else passes through arguments.
 */
#include "stored_settings.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"

char EditorPathText[kPathBufferSize];
char EditorOptionText[kEditorOptionTextSize];
// Atomic, so one thread may read the flag while another loads it.
std::atomic<bool> DetectEncodings{true};

namespace {

constexpr char kDefaultEditorPath[] = "C:\\Windows\\NotePad.exe";
constexpr char kDefaultEditorOption[] = "$F";
constexpr SearchOptions kDefaultMode = MODE_SUBFOLDERS;
constexpr SearchOptions kKnownModeBits =
    MODE_SUBFOLDERS | MODE_MATCH_CASE | MODE_MATCH_WIDTH | MODE_ANY | MODE_BINARY | MODE_REGEX;

// LoadHistory needs all three outcomes: Missing ends its list, while Unreadable only skips an
// entry.
enum class StoredText { Missing, Unreadable, Read };

// Reads a text value into text. A value that fills the capacity without a
// NUL is as unreadable as a longer one: cutting it could split a
// double-byte character. The stored type is not looked at.
StoredText ReadText(const SettingsKey& key, const char* name, char* text, int capacity) {
  uint32_t type;
  uint32_t size = static_cast<uint32_t>(capacity);
  // Any failure other than a value that is too large counts as Missing, a key that cannot be
  // opened included.
  if (key.store->ReadSetting(key.path, name, &type, text, &size) < 0)
    return GetLastErrorValue() == kErrorMoreData ? StoredText::Unreadable : StoredText::Missing;
  if (size < static_cast<uint32_t>(capacity)) {
    // With capacity 16 and 5 bytes stored, the NUL goes to text[5]. If the stored bytes already
    // end in one, the second does no harm.
    text[size] = '\0';  // the store adds none
    return StoredText::Read;
  }
  // The value filled the buffer exactly, so there is no room to add a NUL and the last byte must
  // already be one.
  return text[capacity - 1] == '\0' ? StoredText::Read : StoredText::Unreadable;
}

bool ReadWholeText(const SettingsKey& key, const char* name, char* text, int capacity) {
  return ReadText(key, name, text, capacity) == StoredText::Read;
}

int WriteText(const SettingsKey& key, const char* name, const char* text) {
  // The NUL is counted, as the store's text type expects.
  const uint32_t size = static_cast<uint32_t>(std::strlen(text) + 1);
  return key.store->WriteSetting(key.path, name, kSettingText, text, size) < 0 ? -1 : 0;
}

void CopyText(char* buffer, size_t size, const char* text) {
  std::snprintf(buffer, size, "%s", text);
}

void FormatEntryName(const History& history, int entry, char (&name)[16]) {
  std::snprintf(name, sizeof name, history.nameFormat, entry);
}

int WriteEntry(const SettingsKey& key, const History& history, int entry, const char* text) {
  char name[16];
  FormatEntryName(history, entry, name);
  return WriteText(key, name, text);
}

bool IsListed(const HistoryList& list, const char* text) {
  for (int i = 0; i < list.count; ++i)
    if (std::strcmp(list.items[i], text) == 0)
      return true;
  return false;
}

// The comparison is strict to leave room for the NUL: a capacity of 100 takes at most 99 bytes.
bool Fits(const History& history, const char* text) {
  return std::strlen(text) < static_cast<size_t>(history.capacity);
}

// Reads a number value into *number; false when it cannot be read. A value
// of another type or size than a number's four bytes is none that was
// written here, and counts as missing: its bytes would stand for options
// nobody chose.
bool ReadNumber(const SettingsKey& key, const char* name, uint32_t* number) {
  uint32_t type = 0;
  uint32_t stored = 0;
  uint32_t size = sizeof stored;
  // Both checks are needed: the text "abc" with its NUL also has four bytes, and only its type
  // gives it away.
  if (key.store->ReadSetting(key.path, name, &type, &stored, &size) < 0 || type != kSettingNumber ||
      size != sizeof stored)
    return false;
  *number = stored;
  return true;
}

int WriteNumber(const SettingsKey& key, const char* name, uint32_t number) {
  return key.store->WriteSetting(key.path, name, kSettingNumber, &number, sizeof number) < 0 ? -1
                                                                                             : 0;
}

}  // namespace

int SetSettingsKey(SettingsKey* key, SettingStore* store, const char* parentPath,
                   const char* childName) {
  char path[kKeyPathSize];
  const int length = std::snprintf(path, sizeof path, "%s\\%s", parentPath, childName);
  // snprintf returns the length the whole path needs, so a result equal to the buffer size already
  // means that the NUL did not fit. The key is still untouched here.
  if (length < 0 || length >= kKeyPathSize)
    return -1;
  key->store = store;
  CopyText(key->parentPath, sizeof key->parentPath, parentPath);
  CopyText(key->childName, sizeof key->childName, childName);
  CopyText(key->path, sizeof key->path, path);
  return 0;
}

int EnsureSettingsKey(const SettingsKey& key) {
  return key.store->EnsureKey(key.parentPath, key.childName) < 0 ? -1 : 0;
}

void LoadEditorSettings(const SettingsKey& key) {
  // Each text falls back on its own. The default also overwrites whatever a failed read left in
  // the buffer.
  if (!ReadWholeText(key, "EditorPath", EditorPathText, sizeof EditorPathText))
    CopyText(EditorPathText, sizeof EditorPathText, kDefaultEditorPath);
  if (!ReadWholeText(key, "EditorOption", EditorOptionText, sizeof EditorOptionText))
    CopyText(EditorOptionText, sizeof EditorOptionText, kDefaultEditorOption);
}

int SaveEditorSettings(const SettingsKey& key) {
  // The path is written first; if that fails, the stored option stays unchanged.
  if (WriteText(key, "EditorPath", EditorPathText) < 0)
    return -1;
  return WriteText(key, "EditorOption", EditorOptionText);
}

// After false, target may hold bytes without a NUL and must not be used as text.
bool LoadTarget(const SettingsKey& key, char (&target)[kLocationTextSize]) {
  return ReadWholeText(key, "Target", target, sizeof target);
}

int SaveTarget(const SettingsKey& key, const char* target) {
  return WriteText(key, "Target", target);
}

void LoadHistory(const SettingsKey& key, const History& history, HistoryList* list) {
  list->count = 0;
  for (int entry = 0; entry < kHistoryEntries; ++entry) {
    char name[16];
    FormatEntryName(history, entry, name);
    // Reads straight into the next free slot, which is kept only when count advances. Stored a, b,
    // a, c: the second a lands in slot 2, is rejected as listed, and c overwrites it, giving a, b,
    // c. history.capacity must therefore not exceed the size of a slot.
    char* text = list->items[list->count];
    const StoredText read = ReadText(key, name, text, history.capacity);
    // Saving numbers the entries without gaps, so the first missing one is the end.
    if (read == StoredText::Missing)
      break;
    if (read == StoredText::Read && !IsListed(*list, text))
      ++list->count;
  }
}

const char* HistoryFieldText(const History& history, const HistoryList& list) {
  return list.count > 0 ? list.items[0] : history.emptyFieldText;
}

int SaveHistory(const SettingsKey& key, const History& history, const char* current,
                const char* const* listed, int listedCount) {
  // An entry too long to be read back would be lost at the next load.
  if (!Fits(history, current) || WriteEntry(key, history, 0, current) < 0)
    return -1;
  // Entry 0 is the current text and the listed ones follow from 1. With current b and listed a, b,
  // c, the entries become b, a, c.
  int next = 1;
  for (int i = 0; i < listedCount && next < kHistoryEntries; ++i) {
    const char* item = listed[i];
    // A skipped item uses up no number; a gap would make LoadHistory stop early.
    if (!Fits(history, item) || std::strcmp(item, current) == 0)
      continue;
    if (WriteEntry(key, history, next, item) < 0)
      return -1;
    ++next;
  }
  return 0;
}

void LoadEncodings(const SettingsKey& key) {
  uint32_t encodings = 0;
  // Detection is on unless a stored number is exactly 0.
  DetectEncodings = !ReadNumber(key, "Encodings", &encodings) || encodings != 0;
}

int SaveEncodings(const SettingsKey& key) {
  return WriteNumber(key, "Encodings", DetectEncodings ? 1 : 0);
}

bool LoadExplorerMenu(const SettingsKey& key) {
  uint32_t shown = 0;
  // Stricter than Encodings: a missing value or any number but 1 means not shown.
  return ReadNumber(key, "ExplorerMenu", &shown) && shown == 1;
}

int SaveExplorerMenu(const SettingsKey& key, bool shown) {
  return WriteNumber(key, "ExplorerMenu", shown ? 1 : 0);
}

SearchOptions LoadMode(const SettingsKey& key) {
  uint32_t mode = 0;
  if (!ReadNumber(key, "Mode", &mode))
    return kDefaultMode;
  // Bits outside the known options are dropped, so a stray stored bit cannot reach the caller.
  return static_cast<SearchOptions>(mode) & kKnownModeBits;
}

int SaveMode(const SettingsKey& key, SearchOptions mode) {
  return WriteNumber(key, "Mode", static_cast<uint32_t>(mode));
}

bool LoadWindowRect(const SettingsKey& key, WindowRect* rect) {
  // Read into a local, so the caller's rectangle stays unchanged on failure. Empty or inverted
  // rectangles are refused too: left 100 with right 100 gives false.
  WindowRect stored{};
  uint32_t type;
  uint32_t size = sizeof stored;
  if (key.store->ReadSetting(key.path, "WindowRect", &type, &stored, &size) < 0 ||
      type != kSettingBytes || size != sizeof stored || stored.right <= stored.left ||
      stored.bottom <= stored.top)
    return false;
  *rect = stored;
  return true;
}

// The bytes of the struct are the stored format. If its size changes, LoadWindowRect rejects the
// places stored before.
int SaveWindowRect(const SettingsKey& key, const WindowRect& rect) {
  return key.store->WriteSetting(key.path, "WindowRect", kSettingBytes, &rect, sizeof rect) < 0 ? -1
                                                                                                : 0;
}

uint32_t LoadWindowDpi(const SettingsKey& key) {
  uint32_t dpi = 0;
  // Both limits are accepted: 48 and 1536 are returned as stored, 47 and 1537 give the default.
  // SaveWindowDpi does not check the range, so this is where it is enforced.
  if (!ReadNumber(key, "WindowDpi", &dpi) || dpi < 48 || dpi > 1536)
    return kStoredDpiOfOldPlaces;
  return dpi;
}

int SaveWindowDpi(const SettingsKey& key, uint32_t dpi) {
  return WriteNumber(key, "WindowDpi", dpi);
}
