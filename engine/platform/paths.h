#pragma once

// Paths are Shift-JIS; a separator is kPathSeparator, or on Windows "/"
// too, as a single-byte character, never the trail byte of a double-byte
// one (the 0x5C of 表).

// The first separator of text, or null.
const char* FindPathSeparator(const char* text);
inline char* FindPathSeparator(char* text) {
  return const_cast<char*>(FindPathSeparator(static_cast<const char*>(text)));
}

// The part of path after its last separator, or the whole path.
const char* FileNameOfPath(const char* path);

// True when the last character of path is a separator.
bool EndsWithSeparator(const char* path);
