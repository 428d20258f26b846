#pragma once

#include <cstddef>
#include <cstdint>

#include "text/file_encoding.h"

// How a file's encoding is told: each file is looked at on its own, from
// its first bytes, before it is scanned.

// The bytes that decide: the file's first 64 KiB.
constexpr size_t kEncodingSampleSize = 64 * 1024;

// The encoding of a file that begins with data[0..size). A byte-order mark
// decides (EF BB BF, FF FE, FE FF); without one the file is UTF-8 when the
// bytes are well-formed UTF-8 holding at least one multi-byte sequence,
// else ISO-2022-JP or EUC-JP by the rules of jis_detection.h, else
// Shift-JIS. With moreFollows the file goes on past them, so a sequence
// that they end inside counts as well formed.
DetectedEncoding DetectFileEncoding(const unsigned char* data, size_t size, bool moreFollows);
