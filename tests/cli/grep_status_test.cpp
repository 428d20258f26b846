// The status line of kestrine-grep on a terminal: escaped, cut to the
// terminal's width, and cleared when the program is interrupted.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "fixture.h"
#include "run_program.h"

#ifndef _WIN32
#include <unistd.h>

namespace {

constexpr int kColumns = 60;

// The columns that a run of UTF-8 text takes on a Japanese terminal: one
// for each ASCII character, two for each three-byte character.
size_t ColumnsOf(const std::string& utf8) {
  size_t columns = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    columns += byte < 0x80 ? 1 : byte >= 0xE0 ? 2 : 0;
  }
  return columns;
}

// The texts that the terminal shows one over the other: what lies between
// carriage returns and line feeds.
std::vector<std::string> ShownLines(const std::string& screen) {
  std::vector<std::string> lines(1);
  for (const char c : screen) {
    if (c == '\r' || c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

TEST(GrepStatusLine, IsEscapedAndCutToTheTerminalsWidth) {
  TempFolder folder;
  // 表 is two columns: the cut after 59 columns falls among them, at an
  // odd column after a temporary folder of the usual length.
  const std::string name = "\x1B]0;title\x07\x1B[2J" + std::string(4, 'n') +
                           std::string("表表表表表表表表表表表表表表表表表表表表") + ".txt";
  folder.WriteFile(name, "no match here\n");
  const ProgramResult result =
      RunBuiltProgramOnTerminal("kestrine-grep", {"absent", SystemPathOf(folder.path())},
                                {"LC_ALL=C.UTF-8"}, kColumns, "", 0);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.err.find('\x1B'), std::string::npos) << "a raw escape reached the terminal";
  EXPECT_NE(result.err.find("\\x1B]0;title\\x07\\x1B[2J"), std::string::npos) << result.err;
  for (const std::string& line : ShownLines(result.err))
    if (line.compare(0, 14, "kestrine-grep:") != 0) {
      EXPECT_LT(ColumnsOf(line), static_cast<size_t>(kColumns)) << line;
    }
}

// Interrupted while a file is searched (a sparse terabyte takes minutes),
// the status line is erased and the program ends as the signal ends it.
TEST(GrepStatusLine, IsErasedWhenTheProgramIsInterrupted) {
  TempFolder folder;
  const std::string big = folder.WriteFile("big.txt", "");
  ASSERT_EQ(truncate(SystemPathOf(big).c_str(), static_cast<off_t>(1) << 40), 0);
  for (const int signal : {SIGINT, SIGTERM}) {
    const ProgramResult result =
        RunBuiltProgramOnTerminal("kestrine-grep", {"absent", SystemPathOf(big)},
                                  {"LC_ALL=C.UTF-8"}, kColumns, "big.txt", signal);
    EXPECT_EQ(result.exitCode, 128 + signal) << result.err;
    const std::string shown = SystemPathOf(big).substr(0, kColumns - 1);
    const std::string erasure = "\r" + std::string(ColumnsOf(shown), ' ') + "\r";
    EXPECT_NE(result.err.find("\r" + shown), std::string::npos) << result.err;
    ASSERT_GE(result.err.size(), erasure.size());
    EXPECT_EQ(result.err.substr(result.err.size() - erasure.size()), erasure) << result.err;
  }
}

}  // namespace
#endif
