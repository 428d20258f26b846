#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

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

}  // namespace

ProgramResult RunBuiltProgramWithOutput(const std::string& outPath, const std::string& name,
                                        const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& environment) {
  const std::string program = FolderOfThisProgram() + "/" + name;
  TempFolder output;
  const std::string errPath = output.Child("err");
  const pid_t child = fork();
  if (child < 0)
    throw std::runtime_error("cannot start " + program);
  if (child == 0) {
    for (const std::string& variable : environment)
      putenv(const_cast<char*>(variable.c_str()));
    dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The alarm outlives the exec and ends a program that hangs.
    alarm(kProgramTimeLimitSeconds);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const int exitCode = WIFEXITED(status)                               ? WEXITSTATUS(status)
                       : WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? kProgramTimedOut
                                                                        : -1;
  return {exitCode, ReadFileBytes(outPath), ReadFileBytes(errPath)};
}

ProgramResult RunBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
  TempFolder output;
  return RunBuiltProgramWithOutput(output.Child("out"), name, arguments, environment);
}

bool ProgramsSpeakShiftJis() { return false; }
