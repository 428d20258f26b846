#pragma once

#include <cstdint>

#include "editor_command.h"

// Starts EditorPathText with the command line built from EditorOptionText
// (a batch file through the command interpreter) and forgets it. Shows
// "エディタを起動できません。" over MainForm when the line does not fit or
// the editor cannot be started, and warns
// "ファイル名にエディタへ渡せない文字があります。" when the file's name holds
// a character that cannot be passed to it. UI thread only.
void LaunchEditor(const char* fullPath, int64_t lineNumber);
