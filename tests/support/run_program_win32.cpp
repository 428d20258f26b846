#include <windows.h>

#include <stdexcept>

#include "fixture.h"
#include "run_program.h"

namespace {

std::string FolderOfThisProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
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
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramResult RunBuiltProgramWithOutput(const std::string& outPath, const std::string& name,
                                        const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& environment) {
  const std::string program = FolderOfThisProgram() + "\\" + name + ".exe";
  std::string commandLine = QuoteArgument(program);
  for (const std::string& argument : arguments)
    commandLine += " " + QuoteArgument(argument);
  for (const std::string& variable : environment) {
    const size_t equals = variable.find('=');
    SetEnvironmentVariableA(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1);
  }

  TempFolder output;
  const std::string errPath = output.Child("err");
  HANDLE out = InheritableFile(outPath), err = InheritableFile(errPath);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &startup, &process);
  CloseHandle(out);
  CloseHandle(err);
  for (const std::string& variable : environment)
    SetEnvironmentVariableA(variable.substr(0, variable.find('=')).c_str(), nullptr);
  if (!started)
    throw std::runtime_error("cannot start " + program);
  DWORD exitCode = 0;
  if (WaitForSingleObject(process.hProcess, kProgramTimeLimitSeconds * 1000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &exitCode);
  } else {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    exitCode = static_cast<DWORD>(kProgramTimedOut);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return {static_cast<int>(exitCode), ReadFileBytes(outPath), ReadFileBytes(errPath)};
}

ProgramResult RunBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
  TempFolder output;
  return RunBuiltProgramWithOutput(output.Child("out"), name, arguments, environment);
}

bool ProgramsSpeakShiftJis() { return GetACP() == 932; }
