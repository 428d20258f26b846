#include <windows.h>
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "terminal.h"
#include "text/unicode_text.h"

namespace {

constexpr UINT kShiftJis = 932;
// The status of a program ended by Ctrl-C, as a shell gives it for SIGINT.
constexpr UINT kInterruptedStatus = 130;

// Converts between two code pages through UTF-16. With strict set, a
// character that has no form in the target fails the conversion.
bool Convert(UINT to, UINT from, const std::string& input, std::string* output, bool strict) {
  output->clear();
  if (input.empty())
    return true;
  const DWORD inFlags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int wideLength =
      MultiByteToWideChar(from, inFlags, input.data(), static_cast<int>(input.size()), nullptr, 0);
  if (wideLength == 0)
    return false;
  std::wstring wide(wideLength, L'\0');
  MultiByteToWideChar(from, inFlags, input.data(), static_cast<int>(input.size()), wide.data(),
                      wideLength);
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(to, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr,
                                         0, "?", strict ? &usedDefault : nullptr);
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

bool TerminalIsUtf8() { return GetACP() == CP_UTF8; }

bool TerminalToShiftJis(const std::string& text, std::string* shiftJis) {
  return Convert(kShiftJis, CP_ACP, text, shiftJis, true);
}

bool TerminalStringToShiftJis(const std::string& text, std::string* shiftJis) {
  if (TerminalIsShiftJis())
    return TerminalToShiftJis(text, shiftJis);
  std::string utf8;
  return Convert(CP_UTF8, CP_ACP, text, &utf8, true) && Utf8ToShiftJis(utf8, shiftJis);
}

std::string ShiftJisToTerminal(const std::string& shiftJis) {
  std::string converted;
  Convert(CP_ACP, kShiftJis, shiftJis, &converted, false);
  return converted;
}

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

namespace {

// A console, not the NUL device, which is a character device too.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

}  // namespace

bool StandardInputIsSearchable() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  return input != nullptr && input != INVALID_HANDLE_VALUE && !IsConsole(input);
}

bool MessagesAreJapanese() { return GetACP() == kShiftJis; }

// A console takes escapes once asked to, from Windows 10 on.
bool StandardOutputTakesColors() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return IsConsole(output) && GetConsoleMode(output, &mode) &&
         SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void FillRandomBytes(void* bytes, size_t size) {
  BCryptGenRandom(nullptr, static_cast<PUCHAR>(bytes), static_cast<ULONG>(size),
                  BCRYPT_USE_SYSTEM_PREFERRED_RNG);
}

namespace {

// The status line's writes and the erasure of an interrupt, which runs on a
// thread of its own, take turns.
CRITICAL_SECTION StatusLock;
int StatusColumns = 0;

void WriteAllToStandardError(const char* bytes, DWORD size) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(error, bytes, size, &written, nullptr) || written == 0)
      return;
    bytes += written;
    size -= written;
  }
}

// Ctrl-C and Ctrl-Break: erase the status line and end at once, holding the
// lock so that no status comes after. Ending the process here cannot wait
// on a lock that the main thread holds.
BOOL WINAPI EraseStatusAndEnd(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
    return FALSE;
  EnterCriticalSection(&StatusLock);
  if (StatusColumns > 0) {
    const std::string erasure = "\r" + std::string(StatusColumns, ' ') + "\r";
    WriteAllToStandardError(erasure.data(), static_cast<DWORD>(erasure.size()));
  }
  TerminateProcess(GetCurrentProcess(), kInterruptedStatus);
  return TRUE;
}

}  // namespace

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO console;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &console))
    return 0;
  return console.srWindow.Right - console.srWindow.Left + 1;
}

void WriteStatusLine(const std::string& bytes, int columns) {
  EnterCriticalSection(&StatusLock);
  std::fflush(stderr);
  WriteAllToStandardError(bytes.data(), static_cast<DWORD>(bytes.size()));
  StatusColumns = columns;
  LeaveCriticalSection(&StatusLock);
}

void CatchInterrupts() {
  InitializeCriticalSection(&StatusLock);
  SetConsoleCtrlHandler(EraseStatusAndEnd, TRUE);
}
