#pragma once

// The sizes of the system's fields and text buffers, in bytes with the NUL.
// A field's limit is its size less one, so that its text always fits.

constexpr int kPathBufferSize = 260;       // a path (MAX_PATH)
constexpr int kLocationTextSize = 2048;    // the location field
constexpr int kFileTypeTextSize = 260;     // the file-type field
constexpr int kStringTextSize = 256;       // the search-string field
constexpr int kEditorOptionTextSize = 32;  // the editor's parameter template
