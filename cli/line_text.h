#pragma once

#include <cstdint>
#include <string>

// Reads the text of a hit's line, without its line end, from the start of
// the line two above it (the hit's preview offset). In Shift-JIS text a
// 0x0A after a lead byte is a trail byte and does not end the line; with
// binary set every 0x0A does. false when the file cannot be read.
bool ReadHitLine(const char* path, int32_t lineNumber, int64_t previewOffset, bool binary,
                 std::string* text);
