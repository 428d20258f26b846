#pragma once

#include <windows.h>

// Kestrine's entry 「Kestrine で検索」 in Explorer's menus of folders, of a
// folder's background and of drives, for the user alone: the keys
// Directory\shell\Kestrine, Directory\Background\shell\Kestrine and
// Drive\shell\Kestrine below HKEY_CURRENT_USER\Software\Classes, each with
// the command that starts the program with the folder as its place.

constexpr int kClassesKeySize = 260;

// The key below HKEY_CURRENT_USER that holds the classes: Software\Classes
// unless changed; the tests use one of their own.
extern char ExplorerClassesKey[kClassesKeySize];

// Adds the three entries for the program at programPath. -1 when its path
// cannot be put in a command or an entry cannot be written; the entries
// are then removed again.
int AddExplorerMenu(const char* programPath);

// Removes the three entries; 0 also for entries that were not there, -1
// when one cannot be removed.
int RemoveExplorerMenu();

// The program's own path, for AddExplorerMenu; empty when it does not fit.
void ProgramPath(char (&path)[MAX_PATH]);
