#pragma once

#include <cstdint>

// The option bits of a search, stored as the registry value Mode.
using SearchOptions = int32_t;

constexpr SearchOptions MODE_SUBFOLDERS = 1;   // descend below the location's own folder
constexpr SearchOptions MODE_MATCH_CASE = 2;   // upper and lower case differ
constexpr SearchOptions MODE_MATCH_WIDTH = 4;  // full-width and half-width forms differ
constexpr SearchOptions MODE_ANY = 8;          // a line needs any string instead of all
constexpr SearchOptions MODE_BINARY = 16;      // compare raw bytes, no decoding or folding
constexpr SearchOptions MODE_REGEX = 32;       // each string is a regular expression
