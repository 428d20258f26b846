#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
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

bool TerminalToShiftJis(const std::string& text, std::string* shiftJis) {
  return Convert("CP932", TerminalCharset(), text, shiftJis, false);
}

std::string ShiftJisToTerminal(const std::string& shiftJis) {
  std::string converted;
  Convert(TerminalCharset(), "CP932", shiftJis, &converted, true);
  return converted;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }
