#include <langinfo.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/charset_posix.h"
#include "text/unicode_text.h"
#include "terminal.h"

namespace {

const char* TerminalCharset() { return nl_langinfo(CODESET); }

}  // namespace

void InitTerminal() { std::setlocale(LC_CTYPE, ""); }

bool TerminalIsShiftJis() {
  const char* charset = TerminalCharset();
  return strcasecmp(charset, "SHIFT_JIS") == 0 || strcasecmp(charset, "SJIS") == 0 ||
         strcasecmp(charset, "CP932") == 0 || strcasecmp(charset, "WINDOWS-31J") == 0;
}

bool TerminalIsUtf8() {
  const char* charset = TerminalCharset();
  return strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0;
}

bool TerminalToShiftJis(const std::string& text, std::string* shiftJis) {
  return ConvertCharset("CP932", TerminalCharset(), text, shiftJis, nullptr);
}

bool TerminalStringToShiftJis(const std::string& text, std::string* shiftJis) {
  if (TerminalIsShiftJis())
    return TerminalToShiftJis(text, shiftJis);
  std::string utf8;
  if (!TerminalIsUtf8() && !ConvertCharset("UTF-8", TerminalCharset(), text, &utf8, nullptr))
    return false;
  return Utf8ToShiftJis(TerminalIsUtf8() ? text : utf8, shiftJis);
}

std::string ShiftJisToTerminal(const std::string& shiftJis) {
  std::string converted;
  bool marked = false;
  ConvertCharset(TerminalCharset(), "CP932", shiftJis, &converted, &marked);
  return converted;
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

namespace {

// The columns of the status line, for the signal handler to erase.
volatile sig_atomic_t StatusColumns = 0;

void WriteAllToStandardError(const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDERR_FILENO, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

// Only async-signal-safe calls: write and raise.
void EraseStatusAndEnd(int signal) {
  static const char kBlanks[] = "                                ";
  constexpr size_t kBlankCount = sizeof kBlanks - 1;
  const int savedErrno = errno;
  if (StatusColumns > 0) {
    WriteAllToStandardError("\r", 1);
    for (size_t left = static_cast<size_t>(StatusColumns); left > 0;) {
      const size_t count = left < kBlankCount ? left : kBlankCount;
      WriteAllToStandardError(kBlanks, count);
      left -= count;
    }
    WriteAllToStandardError("\r", 1);
  }
  errno = savedErrno;
  // The handler was reset to the default action, so this ends the program
  // once the handler returns.
  raise(signal);
}

sigset_t InterruptSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

int TerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
    return 0;
  return size.ws_col;
}

void WriteStatusLine(const std::string& bytes, int columns) {
  const sigset_t interrupts = InterruptSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
  std::fflush(stderr);
  // Noted before the write: the signals are blocked on this thread only,
  // and one that reaches a scanner thread meanwhile must find the width of
  // the line that is showing.
  StatusColumns = columns;
  WriteAllToStandardError(bytes.data(), bytes.size());
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = EraseStatusAndEnd;
  action.sa_flags = SA_RESETHAND;
  action.sa_mask = InterruptSignals();
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
