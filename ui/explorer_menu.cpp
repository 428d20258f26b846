/*
 * Registers the program in Explorer's folder menus by writing one registry key per entry of a
 * fixed table, each with a command subkey, under the current user. Adding and removing walk the
 * same table and build their key names the same way, so removal finds what adding wrote. Adding is
 * all or nothing: one failure removes the whole set.
 */
#include "explorer_menu.h"

#include <string>

#include "shell_commands.h"

char ExplorerClassesKey[kClassesKeySize] = "Software\\Classes";

namespace {

constexpr char kEntryText[] = "Kestrine で検索";

// Each entry and the shell's placeholder for its folder: a background's
// folder is %V, the folder clicked %1.
struct Entry {
  const char* key;
  const char* placeholder;
};

constexpr Entry kEntries[] = {
    {"Directory\\shell\\Kestrine", "%1"},
    {"Directory\\Background\\shell\\Kestrine", "%V"},
    {"Drive\\shell\\Kestrine", "%1"},
};

std::string EntryKey(const Entry& entry) {
  return std::string(ExplorerClassesKey) + "\\" + entry.key;
}

bool SetDefaultText(HKEY key, const std::string& text) {
  // The size of a REG_SZ value counts the closing NUL, hence the one added.
  return RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

// The entry's key with its text, and its command key with the command.
bool WriteEntry(const Entry& entry, const std::string& command) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, EntryKey(entry).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  HKEY commandKey = nullptr;
  // A failed text skips the creation of the command key, so commandKey is open only when written
  // is true.
  bool written = SetDefaultText(key, kEntryText) &&
                 RegCreateKeyExA(key, "command", 0, nullptr, 0, KEY_WRITE, nullptr, &commandKey,
                                 nullptr) == ERROR_SUCCESS;
  if (written) {
    written = SetDefaultText(commandKey, command);
    RegCloseKey(commandKey);
  }
  RegCloseKey(key);
  return written;
}

}  // namespace

int AddExplorerMenu(const char* programPath) {
  for (const Entry& entry : kEntries) {
    const std::string command = FolderMenuCommand(programPath, entry.placeholder);
    if (command.empty() || !WriteEntry(entry, command)) {
      // Also clears the entry that failed halfway, and entries left by an earlier call.
      RemoveExplorerMenu();
      return -1;
    }
  }
  return 0;
}

int RemoveExplorerMenu() {
  int result = 0;
  for (const Entry& entry : kEntries) {
    const LONG code = RegDeleteTreeA(HKEY_CURRENT_USER, EntryKey(entry).c_str());
    // A failure is remembered but the loop goes on, so the other entries are still removed.
    if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND)
      result = -1;
  }
  return result;
}

void ProgramPath(char (&path)[MAX_PATH]) {
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path cut to fit returns the full buffer size, here MAX_PATH.
  if (length == 0 || length >= MAX_PATH)
    path[0] = '\0';
}
