#pragma once

#include <cstddef>

#include "platform/buffer_sizes.h"

// The text of the location field: places in double quotes, one blank
// between them, at most kLocationTextSize - 1 bytes.

// The warning when the places do not fit the field.
constexpr char kTooManyPlaces[] = "検索対象のファイルが多すぎます。";

// Appends place to text (a kLocationTextSize buffer): a blank when text is
// not empty, then the place in double quotes. false, and text unchanged,
// when the place does not fit.
bool AppendLocationPlace(char* text, const char* place);

// Adds to *textLength what AppendLocationPlace adds to a text of that
// length for a place of placeLength bytes, for who counts the text without
// making it. false, and *textLength unchanged, when the place does not fit.
bool AddLocationPlaceLength(size_t* textLength, size_t placeLength);
