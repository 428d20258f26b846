#include <fcntl.h>
#include <langinfo.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/charset_posix.h"
#include "text/unicode_text.h"
#include "terminal.h"

namespace {

// The locale's character set; the ASCII of the C and POSIX locales (and of
// a locale that is not installed) is taken as UTF-8, the usual choice of
// tools today, so that no search fails for the locale alone.
const char* TerminalCharset() {
  const char* const charset = nl_langinfo(CODESET);
  for (const char* ascii : {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"})
    if (strcasecmp(charset, ascii) == 0)
      return "UTF-8";
  return charset;
}

// The value of the first of the variables that is set and not empty.
const char* FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* const value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return value;
  }
  return "";
}

}  // namespace

// Sets only the character type category from the environment; the others, such as number formats
// and message language, stay as they were.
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

bool StandardInputIsSearchable() {
  return fcntl(STDIN_FILENO, F_GETFD) != -1 && isatty(STDIN_FILENO) == 0;
}

bool MessagesAreJapanese() {
  return std::strncmp(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}), "ja", 2) == 0;
}

bool StandardOutputTakesColors() {
  const char* const term = std::getenv("TERM");
  return StandardOutputIsTerminal() && term != nullptr && std::strcmp(term, "dumb") != 0;
}

void FillRandomBytes(void* bytes, size_t size) {
  auto* out = static_cast<unsigned char*>(bytes);
  while (size > 0) {
    const ssize_t got = getrandom(out, size, 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    out += got;
    size -= static_cast<size_t>(got);
  }
  if (size == 0)
    return;
  // No getrandom (an old kernel): the system's device, else what the
  // clock and the process give.
  const int device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  while (device >= 0 && size > 0) {
    const ssize_t got = read(device, out, size);
    if (got <= 0)
      break;
    out += got;
    size -= static_cast<size_t>(got);
  }
  if (device >= 0)
    close(device);
  uint64_t mixed =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<uint64_t>(getpid()) << 32;
  for (; size > 0; --size, ++out) {
    mixed = mixed * 0x9E3779B97F4A7C15u + 1;
    *out = static_cast<unsigned char>(mixed >> 56);
  }
}

namespace {

// The columns of the status line, for the signal handler to erase.
volatile sig_atomic_t StatusColumns = 0;

void WriteAllToStandardError(const char* bytes, size_t size) {
  // write may take only part of the bytes or be interrupted by a signal, so it goes on with the
  // rest; any other failure gives up silently.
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
    // The blanks come from a fixed array, piece by piece, because building a string of the right
    // width could allocate memory, which a signal handler must not do.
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
  // Without the reset, the raise in the handler would call the handler again instead of ending the
  // program.
  action.sa_flags = SA_RESETHAND;
  // Each handler run also holds back the other signal, so a SIGTERM cannot cut into the erasing
  // begun by a SIGINT.
  action.sa_mask = InterruptSignals();
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
