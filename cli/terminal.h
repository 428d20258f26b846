#pragma once

#include <cstddef>
#include <string>

// What kestrine-grep needs of the platform's terminal and character sets.

// Prepares the character-set functions below; call once at start.
void InitTerminal();

// True when the terminal's character set already is Shift-JIS (code page 932).
bool TerminalIsShiftJis();

// True when the terminal's character set is UTF-8, as it is taken to be
// under the C and POSIX locales, whose ASCII holds no Japanese.
bool TerminalIsUtf8();

// Converts text from the terminal's character set to Shift-JIS; false when
// some character has no Shift-JIS form or the text is malformed.
bool TerminalToShiftJis(const std::string& text, std::string* shiftJis);

// Converts a search string from the terminal's character set to the codes
// it is searched as, in Shift-JIS: text that is not Shift-JIS already goes
// through UTF-8 and the project's tables, which take the JIS forms of 〜
// and six others as the codes of their Windows forms. False as above.
bool TerminalStringToShiftJis(const std::string& text, std::string* shiftJis);

// Converts Shift-JIS text for the terminal; a byte that cannot be converted
// is shown as '?'.
std::string ShiftJisToTerminal(const std::string& shiftJis);

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// Whether standard input is open and no terminal: a pipe or a file to be
// searched when no LOCATION is given.
bool StandardInputIsSearchable();

// Whether the program's own texts are to be Japanese: under a Japanese
// locale (LC_ALL, LC_MESSAGES or LANG, the first that is set, beginning
// with "ja"), on Windows under the code page 932.
bool MessagesAreJapanese();

// Whether what goes to standard output may be coloured by terminal escapes
// (--color=auto): it is a terminal that takes them, made ready for them.
bool StandardOutputTakesColors();

// The width in columns of the terminal that standard error shows on; 0
// when it is no terminal or its width is unknown.
int TerminalColumns();

// Writes bytes to standard error as the status line, which is columns wide
// after them. An interrupt that comes meanwhile waits for the write.
void WriteStatusLine(const std::string& bytes, int columns);

// Fills bytes with random bytes from the system, for keys that no file's
// writer can know.
void FillRandomBytes(void* bytes, size_t size);

// From now on an interrupt (SIGINT or SIGTERM; Ctrl-C or Ctrl-Break on
// Windows) erases the status line and ends the program as the signal does:
// a shell shows 130 for SIGINT, 143 for SIGTERM. On Windows the exit status
// is 130.
void CatchInterrupts();
