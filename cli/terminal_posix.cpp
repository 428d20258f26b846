#include <iconv.h>
#include <langinfo.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "terminal.h"

namespace {

bool IsAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

// Runs iconv over all of input. With lenient set, an unconvertible or
// malformed byte becomes '?' and the conversion goes on; otherwise it fails.
bool Convert(const char* to, const char* from, const std::string& input, std::string* output,
             bool lenient) {
  // ASCII is the same in both, as in every character set of a terminal.
  if (IsAscii(input)) {
    *output = input;
    return true;
  }
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1))
    return false;
  output->clear();
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char buffer[4096];
  bool ok = true;
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    output->append(buffer, out - buffer);
    if (result != static_cast<size_t>(-1) || errno == E2BIG)
      continue;
    if (!lenient) {
      ok = false;
      break;
    }
    output->push_back('?');
    ++in;
    --inLeft;
  }
  iconv_close(converter);
  return ok;
}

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
  return Convert("CP932", TerminalCharset(), text, shiftJis, false);
}

std::string ShiftJisToTerminal(const std::string& shiftJis) {
  std::string converted;
  Convert(TerminalCharset(), "CP932", shiftJis, &converted, true);
  return converted;
}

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
  WriteAllToStandardError(bytes.data(), bytes.size());
  StatusColumns = columns;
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
