#pragma once

#include <windows.h>

#include "hit_store.h"

// The preview pane ID_PREVIEW of the main search form: up to five lines of
// a hit's file from its preview offset (preview_text.h), the hit's line
// selected and the search's strings marked on it.

// The pane's text limit and tab stops, and the painting of the marks over
// what the edit control draws.
void SetUpPreviewPane(HWND form);

// Shows the hit's lines in the form's pane, read as the search read them;
// a file that cannot be read leaves the pane as it was.
void ShowPreview(HWND form, const StoredHit& hit);
