#pragma once

// 1 when the file name (without folder) matches the file-type pattern, else
// 0. "*" matches any run of bytes and "?" one byte; ASCII letters match
// regardless of case; a byte only matches a byte of the same Shift-JIS class.
int MatchFileType(const char* name, const char* pattern);
