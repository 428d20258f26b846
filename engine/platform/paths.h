#pragma once

// Paths are Shift-JIS; a separator is kPathSeparator as a single-byte
// character, never the trail byte of a double-byte one (the 0x5C of 表).

// The part of path after its last separator, or the whole path.
const char* FileNameOfPath(const char* path);

// True when the last character of path is a separator.
bool EndsWithSeparator(const char* path);
