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

// A program still running after this long is ended, and its exit code is
// kProgramTimedOut: a hang fails the test instead of blocking the run.
constexpr int kProgramTimeLimitSeconds = 60;
constexpr int kProgramTimedOut = -2;

ProgramResult RunBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment = {});

// The same with standard output written to the file outPath, which stays;
// the result's out is what the file holds at the end.
ProgramResult RunBuiltProgramWithOutput(const std::string& outPath, const std::string& name,
                                        const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& environment = {});

// True when programs started here take and print Shift-JIS by default: the
// ANSI code page 932 on Windows; never on POSIX, whose character set the
// environment passed to RunBuiltProgram decides.
bool ProgramsSpeakShiftJis();
