#pragma once

#include <string>

// What kestrine-grep needs of the platform's terminal and character sets.

// Prepares the character-set functions below; call once at start.
void InitTerminal();

// True when the terminal's character set already is Shift-JIS (code page 932).
bool TerminalIsShiftJis();

// Converts text from the terminal's character set to Shift-JIS; false when
// some character has no Shift-JIS form or the text is malformed.
bool TerminalToShiftJis(const std::string& text, std::string* shiftJis);

// Converts Shift-JIS text for the terminal; a byte that cannot be converted
// is shown as '?'.
std::string ShiftJisToTerminal(const std::string& shiftJis);

bool StandardErrorIsTerminal();
