/*
 * Starts a program with CreateProcessA, its standard handles redirected, and hands back its exit
 * code and the bytes it wrote. The arguments are quoted into one command line, and the extra
 * environment is set in the test's own process just long enough for the child to inherit it.
 * Output and errors go to files that are read after the process has ended, while a thread feeds
 * standard input when a pipe is asked for. Which handles are inheritable, and when the parent
 * closes its copies, decides whether the pipes ever come to an end.
 */
#include <windows.h>

#include <stdexcept>
#include <thread>

#include "fixture.h"
#include "run_program.h"

namespace {

std::string FolderOfThisProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path that does not fit is cut short and gives the buffer's size as length, so that counts as
  // failure too.
  if (length == 0 || length >= MAX_PATH)
    throw std::runtime_error("cannot find the test program");
  const std::string self(path, length);
  return self.substr(0, self.rfind('\\'));
}

// Quotes an argument so that the C runtime of the child splits it back.
std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : argument) {
    // Backslashes are held back until the next character shows whether they stand before a quote,
    // where they need escaping, or are plain.
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes 1 * 2 + 1 = 3 and the quote; before any other character
    // it stays one.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

HANDLE InheritableFile(const std::string& path, DWORD disposition = CREATE_ALWAYS) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The handle that the child's standard output is to be. The full device is
// the system's own, reached through the drive that Wine maps to the root.
HANDLE OpenOutput(OutputTarget target, const std::string& outPath) {
  // The device is there already, so it is opened and not created.
  if (target == OutputTarget::FullDevice)
    return InheritableFile("Z:\\dev\\full", OPEN_EXISTING);
  if (target == OutputTarget::File)
    return InheritableFile(outPath);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE reading = nullptr, writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherit, 0))
    return INVALID_HANDLE_VALUE;
  CloseHandle(reading);
  return writing;
}

}  // namespace

std::string BuiltProgramPath(const std::string& name) {
  return FolderOfThisProgram() + "\\" + name + ".exe";
}

ProgramResult RunBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
  return RunBuiltProgram(name, ProgramRun{arguments, environment});
}

ProgramResult RunBuiltProgram(const std::string& name, const ProgramRun& run) {
  return RunProgramAt(BuiltProgramPath(name), run);
}

ProgramResult RunProgramAt(const std::string& program, const ProgramRun& run) {
  std::string commandLine = QuoteArgument(program);
  for (const std::string& argument : run.arguments)
    commandLine += " " + QuoteArgument(argument);
  // CreateProcessA gets no environment block below, so the child takes the test's own. "A=b"
  // splits at index 1 into the name A and the value b.
  for (const std::string& variable : run.environment) {
    const size_t equals = variable.find('=');
    SetEnvironmentVariableA(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1);
  }

  TempFolder output;
  const std::string outPath = run.outPath.empty() ? output.Child("out") : run.outPath;
  const std::string errPath = output.Child("err");
  HANDLE out = OpenOutput(run.out, outPath), err = InheritableFile(errPath);
  if (out == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open the output of " + program);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // This flag makes the child take all three handles given here, so standard input has to be
  // filled in even when it is not redirected.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE inputWriting = nullptr;
  if (run.pipesInput) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&startup.hStdInput, &inputWriting, &inherit, 0))
      throw std::runtime_error("cannot make the input of " + program);
    // The pipe was made with both ends inheritable; were the writing end passed on, the child
    // would hold it open and never see the end of its input.
    SetHandleInformation(inputWriting, HANDLE_FLAG_INHERIT, 0);
  }
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // The command line must be writable memory, hence data(), and TRUE lets the inheritable handles
  // through.
  const BOOL started = CreateProcessA(
      program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
      run.workingFolder.empty() ? nullptr : run.workingFolder.c_str(), &startup, &process);
  CloseHandle(out);
  CloseHandle(err);
  std::thread feeding;
  if (run.pipesInput) {
    // The parent's copy of the reading end goes, so that writes fail once the program has ended or
    // if it never started.
    CloseHandle(startup.hStdInput);
    // Written whether the program reads it or not; a reader gone fails the write.
    feeding = std::thread([inputWriting, &run] {
      DWORD written = 0;
      // Each round goes on from where the last write stopped, as one call may take only part of
      // the input.
      for (size_t at = 0; at < run.input.size(); at += written)
        if (!WriteFile(inputWriting, run.input.data() + at,
                       static_cast<DWORD>(run.input.size() - at), &written, nullptr) ||
            written == 0)
          break;
      CloseHandle(inputWriting);
    });
  }
  for (const std::string& variable : run.environment)
    SetEnvironmentVariableA(variable.substr(0, variable.find('=')).c_str(), nullptr);
  if (!started) {
    // Destroying a thread that is still joinable ends the test, so it is joined before the throw.
    if (feeding.joinable())
      feeding.join();  // no reader: the writes fail at once
    throw std::runtime_error("cannot start " + program);
  }
  // The limit is 120 * 1000 ms; a killed process gets 137, the code a SIGKILL gives on POSIX.
  if (WaitForSingleObject(process.hProcess, kProgramTimeLimit * 1000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 128 + 9);
  // TerminateProcess returns before the process is gone, so this waits until its exit code and
  // files are final.
  WaitForSingleObject(process.hProcess, INFINITE);
  if (feeding.joinable())
    feeding.join();
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return {static_cast<int>(exitCode), run.out == OutputTarget::File ? ReadFileBytes(outPath) : "",
          ReadFileBytes(errPath)};
}

bool ProgramsSpeakShiftJis() { return GetACP() == 932; }
