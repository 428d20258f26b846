#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <string>

#include "terminal.h"

namespace {

constexpr UINT kShiftJis = 932;

// Converts between two code pages through UTF-16. With strict set, a
// character that has no form in the target fails the conversion.
bool Convert(UINT to, UINT from, const std::string& input, std::string* output, bool strict) {
  output->clear();
  if (input.empty())
    return true;
  const DWORD inFlags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int wideLength = MultiByteToWideChar(from, inFlags, input.data(),
                                             static_cast<int>(input.size()), nullptr, 0);
  if (wideLength == 0)
    return false;
  std::wstring wide(wideLength, L'\0');
  MultiByteToWideChar(from, inFlags, input.data(), static_cast<int>(input.size()), wide.data(),
                      wideLength);
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(to, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength,
                                         nullptr, 0, "?", strict ? &usedDefault : nullptr);
  if (length == 0 || usedDefault)
    return false;
  output->resize(length);
  WideCharToMultiByte(to, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, output->data(), length,
                      "?", strict ? &usedDefault : nullptr);
  return !usedDefault;
}

}  // namespace

// Output is raw bytes: LF stays LF, as on every platform.
void InitTerminal() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// Arguments and output are in the ANSI code page.
bool TerminalIsShiftJis() { return GetACP() == kShiftJis; }

bool TerminalToShiftJis(const std::string& text, std::string* shiftJis) {
  return Convert(kShiftJis, CP_ACP, text, shiftJis, true);
}

std::string ShiftJisToTerminal(const std::string& shiftJis) {
  std::string converted;
  Convert(CP_ACP, kShiftJis, shiftJis, &converted, false);
  return converted;
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
