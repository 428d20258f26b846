#pragma once

#include <cstdint>

// Splits the text of an input field into tokens, in place.
//
// Mode 0 (locations, file types): blanks and tabs separate, single or double
// quotes group. Mode 1 (search strings): as mode 0, and every backslash, also
// inside quotes, starts one of the escapes \\ \" \' \  \b \n \r \t (an escaped
// quote, blank or tab is an ordinary byte). A quote, backslash, blank or tab
// counts only as a single-byte character: the trail byte 0x5C of a
// double-byte character neither escapes nor separates.
constexpr int kTokenizePaths = 0;
constexpr int kTokenizeStrings = 1;

// Failures, checked in this order (every escape before any quote); the
// thread's last-error value is then kErrorInvalidParameter.
constexpr int kTokenTrailingBackslash = static_cast<int>(0x80000001u);  // mode 1
constexpr int kTokenUndefinedEscape = static_cast<int>(0x80000002u);    // mode 1
constexpr int kTokenOpenQuote = static_cast<int>(0x80000003u);
// Working memory (the escape letters or the token array) could not be had.
constexpr int kTokenNoMemory = static_cast<int>(0x80000004u);

// On success (0) *count is the number of tokens and *tokens an array of that
// many pointers into text, allocated with std::malloc (even for no token)
// and released by the caller with std::free. On failure (a negative code)
// neither output is set, nothing stays allocated, and text may be partly
// rewritten already.
int TokenizeField(int mode, char* text, int* count, char*** tokens);
