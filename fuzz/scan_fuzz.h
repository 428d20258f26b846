#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/scanner.h"

// The body of the two scanner fuzz targets: the input gives the options
// (for the text scan also whether every file is read as EUC-JP or
// ISO-2022-JP), up to 32 search strings and the bytes of a file; the
// scanner must report exactly what the plain reference scanner reports,
// with sound hits.
int FuzzScanner(const uint8_t* data, size_t size, bool binary);
