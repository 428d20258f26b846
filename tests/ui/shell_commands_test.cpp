// The command lines between Kestrine and the shell, every path quoted.

#include "shell_commands.h"

#include <gtest/gtest.h>

namespace {

// Checks the exact command lines built for Explorer and for the folder menu, and that a path which
// cannot be quoted gives an empty string.
TEST(ShellCommands, ExplorerSelectsTheFileWithBothPathsQuoted) {
  EXPECT_EQ(ExplorerSelectCommand("C:\\Windows\\explorer.exe", "C:\\my dir\\a&b.c"),
            "\"C:\\Windows\\explorer.exe\" /select,\"C:\\my dir\\a&b.c\"");
  // The quote inside this path would end the quoted part early and turn /root into a switch of its
  // own.
  EXPECT_EQ(ExplorerSelectCommand("C:\\Windows\\explorer.exe", "C:\\a\" /root,\"C:\\"), "");
}

TEST(ShellCommands, TheMenuEntryStartsTheProgramWithTheFolderQuoted) {
  EXPECT_EQ(FolderMenuCommand("C:\\Program Files\\表\\Kestrine.exe", "%1"),
            "\"C:\\Program Files\\表\\Kestrine.exe\" \"%1\"");
  EXPECT_EQ(FolderMenuCommand("D:\\k\\Kestrine.exe", "%V"), "\"D:\\k\\Kestrine.exe\" \"%V\"");
  EXPECT_EQ(FolderMenuCommand("C:\\100%\\Kestrine.exe", "%1"), "")
      << "the shell would read %\\ as its own";
  EXPECT_EQ(FolderMenuCommand("C:\\a\"b\\Kestrine.exe", "%1"), "");
}

}  // namespace
