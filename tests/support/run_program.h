#pragma once

#include <string>
#include <vector>

// Runs a program built into the same folder as the running test, with extra
// environment variables ("NAME=value"), and collects what it wrote.
struct ProgramResult {
  int exitCode;
  std::string out;
  std::string err;
};

// The path of a program built into the same folder as the running test,
// given by its name without ".exe".
std::string BuiltProgramPath(const std::string& name);

ProgramResult RunBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment = {});

// True when programs started here take and print Shift-JIS by default: the
// ANSI code page 932 on Windows; never on POSIX, whose character set the
// environment passed to RunBuiltProgram decides.
bool ProgramsSpeakShiftJis();
