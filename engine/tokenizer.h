#pragma once

#include <cstdint>

// Splits the text of an input field into tokens, in place.
//
// Mode 0 (locations, file types): blanks and tabs separate, single or double
// quotes group. Mode 1 (search strings): as mode 0, and a backslash starts
// one of the escapes \\ \" \' \  \b \n \r \t.
constexpr int kTokenizePaths = 0;
constexpr int kTokenizeStrings = 1;

// Failures (the thread's last-error value is then kErrorInvalidParameter).
constexpr int kTokenTrailingBackslash = static_cast<int>(0x80000001u);  // mode 1
constexpr int kTokenUndefinedEscape = static_cast<int>(0x80000002u);    // mode 1
constexpr int kTokenOpenQuote = static_cast<int>(0x80000003u);

// On success (0) *count is the number of tokens and *tokens an array of that
// many pointers into text, allocated with std::malloc (even for no token)
// and released by the caller with std::free. On failure (a negative code)
// neither output is set, nothing stays allocated, and text may be partly
// rewritten already.
int TokenizeField(int mode, char* text, int* count, char*** tokens);
