#pragma once

#include <string>

// The command lines by which Kestrine hands a place to the shell and the
// shell hands one to Kestrine. A path is always quoted whole; one that
// holds a double quote, which no Windows path does, gives no command.

// Explorer's window at a file's folder, the file selected: the path of
// explorer.exe quoted, then /select, and the file's path quoted. Empty when
// either path cannot be quoted.
std::string ExplorerSelectCommand(const std::string& explorerPath, const std::string& filePath);

// The command of Kestrine's entry in a menu of Explorer: the program's path
// quoted, a blank, and the shell's placeholder for the folder (%1 or %V)
// quoted, so that a folder with blanks comes whole as one place. Empty
// when the program's path holds a double quote or a percent sign, which
// the shell would take for a placeholder of its own.
std::string FolderMenuCommand(const std::string& programPath, const char* placeholder);
