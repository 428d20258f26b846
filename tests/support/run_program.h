#pragma once

#include <string>
#include <vector>

// Runs a program built into the same folder as the running test, with extra
// environment variables ("NAME=value"), and collects what it wrote. A
// program ended by a signal gives 128 + the signal's number, as a shell
// shows it; one still running after kProgramTimeLimit seconds is killed, so
// that no test hangs.
struct ProgramResult {
  int exitCode;
  std::string out;
  std::string err;
};

// The path of a program built into the same folder as the running test,
// given by its name without ".exe".
std::string BuiltProgramPath(const std::string& name);

constexpr int kProgramTimeLimit = 120;

// Where the program's standard output goes: a file that is read back, a
// device on which every write fails for want of space, or a pipe whose
// reading end is closed.
enum class OutputTarget { File, FullDevice, ClosedPipe };

struct ProgramRun {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  OutputTarget out = OutputTarget::File;
  // POSIX: start with SIGPIPE ignored, so that a write to a closed pipe
  // fails instead of ending the program.
  bool ignoreBrokenPipe = false;
  // With OutputTarget::File: the file to write, which stays; by default one
  // of the run's own.
  std::string outPath = {};
  // With pipesInput, standard input is a pipe that gives input and ends;
  // else it is the test's own.
  bool pipesInput = false;
  std::string input = {};
  // The folder the program starts in; by default the test's.
  std::string workingFolder = {};
};

ProgramResult RunBuiltProgram(const std::string& name, const ProgramRun& run);

// The same of the program at path, such as a tool of the system.
ProgramResult RunProgramAt(const std::string& path, const ProgramRun& run);

ProgramResult RunBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment = {});

#ifndef _WIN32
// Which of the program's streams a run on a terminal puts there.
enum class OnTerminal { ErrorOnly, OutputAndError };

// Runs the program with standard error on a terminal of the given width
// (standard output goes nowhere, or there too) and collects what the
// terminal shows. Once it has shown the text `shown`, the program is sent
// signal, unless that is 0. The program is killed after kProgramTimeLimit
// seconds.
ProgramResult RunBuiltProgramOnTerminal(const std::string& name,
                                        const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& environment, int columns,
                                        const std::string& shown, int signal,
                                        OnTerminal streams = OnTerminal::ErrorOnly);
#endif

// True when programs started here take and print Shift-JIS by default: the
// ANSI code page 932 on Windows; never on POSIX, whose character set the
// environment passed to RunBuiltProgram decides.
bool ProgramsSpeakShiftJis();
