#pragma once

#include <cstdint>

#include "editor_command.h"

// Starts EditorPathText with the command line built from EditorOptionText
// and forgets it. Shows "エディタを起動できません。" over MainForm when the
// line does not fit or the editor cannot be started. UI thread only.
void LaunchEditor(const char* fullPath, int64_t lineNumber);
