#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "fixture.h"
#include "run_program.h"

namespace {

std::string FolderOfThisProgram() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0)
    throw std::runtime_error("cannot find the test program");
  const std::string self(path, length);
  return self.substr(0, self.rfind('/'));
}

// The descriptor that the child's standard output is to be.
int OpenOutput(OutputTarget target, const std::string& outPath) {
  if (target == OutputTarget::FullDevice)
    return open("/dev/full", O_WRONLY);
  if (target == OutputTarget::File)
    return open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int ends[2];
  if (pipe(ends) != 0)
    return -1;
  close(ends[0]);
  return ends[1];
}

// Waits for the child, killing it past the time limit.
int WaitForChild(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kProgramTimeLimit);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramResult RunBuiltProgram(const std::string& name, const ProgramRun& run) {
  const std::string program = FolderOfThisProgram() + "/" + name;
  TempFolder output;
  const std::string outPath = output.Child("out"), errPath = output.Child("err");
  const int out = OpenOutput(run.out, outPath);
  if (out < 0)
    throw std::runtime_error("cannot open the output of " + program);
  const pid_t child = fork();
  if (child < 0)
    throw std::runtime_error("cannot start " + program);
  if (child == 0) {
    for (const std::string& variable : run.environment)
      putenv(const_cast<char*>(variable.c_str()));
    if (run.ignoreBrokenPipe)
      signal(SIGPIPE, SIG_IGN);
    dup2(out, STDOUT_FILENO);
    dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : run.arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out);
  const int exitCode = WaitForChild(child);
  return {exitCode, run.out == OutputTarget::File ? ReadFileBytes(outPath) : "",
          ReadFileBytes(errPath)};
}

ProgramResult RunBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
  return RunBuiltProgram(name, ProgramRun{arguments, environment});
}

bool ProgramsSpeakShiftJis() { return false; }
