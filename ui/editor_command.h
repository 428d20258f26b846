#pragma once

#include <cstddef>
#include <cstdint>

// The editor's command line: the editor path in quotes, a blank, then the
// parameter template with $F (full path), $L (line number) and $$ (one $)
// expanded; a $ before any other byte, and a last lone $, drop out.

constexpr size_t kEditorCommandLineSize = 1024;

// Builds the command line into commandLine. false, with commandLine empty,
// when the expansion would not fit: it is never cut, since a cut path would
// open another file.
bool BuildEditorCommandLine(const char* editorPath, const char* parameterTemplate,
                            const char* fullPath, int64_t lineNumber,
                            char (&commandLine)[kEditorCommandLineSize]);
