/*
 * Starts a program as a child process by fork and execv, and hands back its exit code and the
 * bytes it wrote. An ordinary run sends output and errors to files that are read once the child
 * has ended, while a terminal run collects what arrives on the controlling side of a
 * pseudo-terminal. Both end in WaitForChild, which reaps the child and turns its status into one
 * number. The parent has to close its copies of the child's pipe and terminal ends, since end of
 * input and a gone reader only show when no copy is left.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <pthread.h>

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
  // readlink writes no terminating zero, so the string is built from the returned length.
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
  // With the reading end closed at once, the child's first write finds no reader: it raises
  // SIGPIPE, or fails with EPIPE where that signal is ignored.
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
  // WNOHANG makes waitpid return 0 while the child still runs, so the time limit is looked at
  // about every 5 ms.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // This wait blocks, but SIGKILL cannot be caught; it reaps the child and fills status, so a
      // timed-out run gives 128 + 9 = 137.
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes input into the pipe and closes it, the program reading it or not:
// a reader that has gone makes the write fail, not end the test.
std::thread FeedPipe(int pipe, const std::string& input) {
  // The thread keeps a reference to input, so the caller must join it before the string goes away.
  // A thread is needed because a write blocks once the pipe is full, and the caller has to watch
  // the time limit meanwhile.
  return std::thread([pipe, &input] {
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    // SIGPIPE from a write goes to the writing thread; blocked here, it stays pending and write
    // returns -1, which ends the loop.
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    for (size_t at = 0; at < input.size();) {
      const ssize_t written = write(pipe, input.data() + at, input.size() - at);
      if (written <= 0)
        break;
      at += static_cast<size_t>(written);
    }
    // Closing the last writing end is what gives the program its end of input, also when input is
    // empty.
    close(pipe);
  });
}

}  // namespace

std::string BuiltProgramPath(const std::string& name) { return FolderOfThisProgram() + "/" + name; }

ProgramResult RunBuiltProgram(const std::string& name, const ProgramRun& run) {
  return RunProgramAt(BuiltProgramPath(name), run);
}

ProgramResult RunProgramAt(const std::string& program, const ProgramRun& run) {
  TempFolder output;
  const std::string outPath = run.outPath.empty() ? output.Child("out") : run.outPath;
  const std::string errPath = output.Child("err");
  // Opened before the fork, so that a failure is thrown in the test's own process.
  const int out = OpenOutput(run.out, outPath);
  if (out < 0)
    throw std::runtime_error("cannot open the output of " + program);
  int input[2] = {-1, -1};
  if (run.pipesInput && pipe(input) != 0)
    throw std::runtime_error("cannot make the input of " + program);
  const pid_t child = fork();
  if (child < 0)
    throw std::runtime_error("cannot start " + program);
  if (child == 0) {
    // putenv keeps the pointer and copies nothing; the strings in run last until execv, and the
    // change stays in the child.
    for (const std::string& variable : run.environment)
      putenv(const_cast<char*>(variable.c_str()));
    // An ignored signal stays ignored across execv.
    if (run.ignoreBrokenPipe)
      signal(SIGPIPE, SIG_IGN);
    if (run.pipesInput) {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      // If the child kept this writing end, it would never see the end of its own input.
      close(input[1]);
    }
    // A relative program path is resolved after this step, so from the new folder.
    if (!run.workingFolder.empty() && chdir(SystemPathOf(run.workingFolder).c_str()) != 0)
      _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : run.arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit leaves the parent's copied stdio buffers unflushed and
    // runs no exit handlers; 127 is the shell's code for a command not found.
    _exit(127);
  }
  close(out);
  std::thread feeding;
  if (run.pipesInput) {
    // Without this close the test itself would count as a reader, and feeding a program that ended
    // early could block for good.
    close(input[0]);
    feeding = FeedPipe(input[1], run.input);
  }
  const int exitCode = WaitForChild(child);
  if (feeding.joinable())
    feeding.join();
  return {exitCode, run.out == OutputTarget::File ? ReadFileBytes(outPath) : "",
          ReadFileBytes(errPath)};
}

ProgramResult RunBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
  return RunBuiltProgram(name, ProgramRun{arguments, environment});
}

namespace {

// The controlling side of a new terminal, its other side passing bytes
// unchanged and given the width; -1 when none can be made.
int OpenTerminal(int columns, int* terminal) {
  // O_NOCTTY keeps the new terminal from becoming the test's controlling terminal.
  const int controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
    return -1;
  *terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
  termios modes{};
  tcgetattr(*terminal, &modes);
  // Raw mode turns output processing off, so a "\n" from the program is not changed to "\r\n".
  cfmakeraw(&modes);
  tcsetattr(*terminal, TCSANOW, &modes);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  ioctl(*terminal, TIOCSWINSZ, &size);
  return controller;
}

}  // namespace

ProgramResult RunBuiltProgramOnTerminal(const std::string& name,
                                        const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& environment, int columns,
                                        const std::string& shown, int signal, OnTerminal streams) {
  const std::string program = FolderOfThisProgram() + "/" + name;
  int terminal = -1;
  const int controller = OpenTerminal(columns, &terminal);
  if (controller < 0 || terminal < 0)
    throw std::runtime_error("cannot open a terminal");
  const pid_t child = fork();
  if (child < 0)
    throw std::runtime_error("cannot start " + program);
  if (child == 0) {
    for (const std::string& variable : environment)
      putenv(const_cast<char*>(variable.c_str()));
    dup2(streams == OnTerminal::OutputAndError ? terminal : open("/dev/null", O_WRONLY),
         STDOUT_FILENO);
    dup2(terminal, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The read below fails only when no process holds this side open, so the parent's copy has to go
  // first.
  close(terminal);
  std::string screen;
  // With signal 0 this starts out true, and nothing is ever sent.
  bool signalled = signal == 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kProgramTimeLimit);
  // The terminal gives an error once the program has ended and closed it.
  for (;;) {
    pollfd wanted{controller, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    // The 50 ms limit brings the loop back to the deadline check even when the program shows
    // nothing.
    if (poll(&wanted, 1, 50) <= 0)
      continue;
    char buffer[4096];
    const ssize_t got = read(controller, buffer, sizeof buffer);
    if (got <= 0)
      break;
    screen.append(buffer, static_cast<size_t>(got));
    // The whole screen so far is searched, so text split over two reads is still found; the signal
    // is sent once.
    if (!signalled && screen.find(shown) != std::string::npos) {
      kill(child, signal);
      signalled = true;
    }
  }
  close(controller);
  return {WaitForChild(child), "", screen};
}

bool ProgramsSpeakShiftJis() { return false; }
