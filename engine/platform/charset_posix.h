#pragma once

#include <string>
#include <string_view>

// Conversions between character sets through iconv, for the POSIX builds:
// the file layer's names and kestrine-grep's terminal. Each thread opens a
// converter once for each pair of sets and closes them when it ends.

// Converts text from the set `from` to the set `to` into *out; ASCII text
// is taken as it is. At a character without a form in `to`, or a malformed
// one, it gives up when marked is null; otherwise it writes "?" for the
// character (a whole one of UTF-8, else one byte), sets *marked and goes on.
// false when it gave up or there is no converter between the two sets.
bool ConvertCharset(const char* to, const char* from, std::string_view text, std::string* out,
                    bool* marked);
