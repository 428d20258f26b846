#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "charset_posix.h"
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

bool TerminalToShiftJis(const std::string& text, std::string* shiftJis) {
  return ConvertCharset("CP932", TerminalCharset(), text, shiftJis, nullptr);
}

std::string ShiftJisToTerminal(const std::string& shiftJis) {
  std::string converted;
  bool marked = false;
  ConvertCharset(TerminalCharset(), "CP932", shiftJis, &converted, &marked);
  return converted;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }
