#pragma once

#include <windows.h>

#include <cstdint>

#include "hit_store.h"

// The preview pane ID_PREVIEW of the main search form: up to five lines of
// a hit's file from its preview offset, the hit's line selected.

// The preview holds at most this many bytes of the file; every byte adds at
// most two to the text (LF becomes CR LF), so the text always fits.
constexpr uint32_t kPreviewReadSize = 8191;
constexpr uint32_t kPreviewTextSize = 16384;

// The pane's text limit and its tab stops.
void SetUpPreviewPane(HWND form);

// Reads the bytes of the hit's file from its preview offset, as its search
// read the file; false when the file cannot be opened or read there.
bool ReadHitPreview(const StoredHit& hit, char (&bytes)[kPreviewReadSize], uint32_t* count);

// Shows the hit's lines in the form's pane, read as the search read them;
// a file that cannot be read leaves the pane as it was.
void ShowPreview(HWND form, const StoredHit& hit);

// Builds the pane's text from the bytes read: CRs dropped, each LF shown as
// CR LF, and the text ends before the fifth LF.
void BuildPreviewText(const char* bytes, uint32_t count, char (&text)[kPreviewTextSize]);
