#pragma once

// The text of the location field: places in double quotes, one blank
// between them, at most kLocationTextSize - 1 bytes.
constexpr int kLocationTextSize = 2048;

// Appends place to text (a kLocationTextSize buffer): a blank when text is
// not empty, then the place in double quotes. false, and text unchanged,
// when the place does not fit.
bool AppendLocationPlace(char* text, const char* place);
