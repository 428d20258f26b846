#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hit_line_reader.h"
#include "shown_line.h"

// The text of the preview pane: up to five lines of a hit's file from its
// preview offset, so the hit's line in the middle (or among lines 1 to 5),
// each line shown as the column shows it, the hit's line with its matches
// marked and a window around the first.

// The most bytes shown of one line; five of them and their line ends fit
// the pane's text however the lines run.
constexpr size_t kPreviewLineSize = 2048;
constexpr size_t kPreviewTextSize = 5 * (kPreviewLineSize + 2) + 1;

struct PreviewText {
  std::string text;  // the lines joined by CR LF
  // Where the hit's line starts in text; npos when the text ends before it.
  size_t hitLineStart = std::string::npos;
  std::vector<TextSpan> marks;  // what matched on the hit's line, in text
};

// Builds the preview of hit from its file, the lines read as the search
// read them, the hit's line shown for a pane that shows about visible bytes
// of a line at once. The line feeds of the first four lines show as CR LF;
// a text line's NUL ends the whole text, as the pane would end it. false
// when the file cannot be opened or read at the preview offset.
bool BuildPreview(HitLineReader& reader, const StoredHit& hit, const MatchFinder& finder,
                  size_t visible, PreviewText* preview);
