#include "editor_launch.h"

#include <windows.h>

#include <cstdio>

#include "app.h"
#include "message_box.h"
#include "settings.h"

namespace {

constexpr char kCannotStartEditor[] = "エディタを起動できません。";
constexpr char kNameNotPassable[] = "ファイル名にエディタへ渡せない文字があります。";

// The program to start and what it is. A batch file is known as the system
// knows it, by the extension of its full path, whose trailing dots and
// blanks the system drops ("ed.bat." is ed.bat): its program is the
// command interpreter of the system folder, and the editor is named to it
// by that full path, which the interpreter looks up nowhere else. Any other
// editor is EditorPathText itself. False when the editor cannot be started.
struct Editor {
  EditorKind kind;
  char path[MAX_PATH];     // the editor as the command line names it
  char program[MAX_PATH];  // the program started
};

bool ResolveEditor(Editor* editor) {
  const DWORD length = GetFullPathNameA(EditorPathText, sizeof editor->path, editor->path, nullptr);
  if (length == 0 || length >= sizeof editor->path)
    return false;
  if (!IsBatchFileName(editor->path)) {
    editor->kind = EditorKind::Program;
    std::snprintf(editor->path, sizeof editor->path, "%s", EditorPathText);
    std::snprintf(editor->program, sizeof editor->program, "%s", EditorPathText);
    return true;
  }
  // The interpreter would start, and only say that the file is missing.
  const DWORD attributes = GetFileAttributesA(editor->path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  editor->kind = EditorKind::BatchFile;
  char folder[MAX_PATH];
  const UINT folderLength = GetSystemDirectoryA(folder, sizeof folder);
  if (folderLength == 0 || folderLength >= sizeof folder)
    return false;
  const int programLength =
      std::snprintf(editor->program, sizeof editor->program, "%s\\cmd.exe", folder);
  return programLength > 0 && programLength < static_cast<int>(sizeof editor->program);
}

// Starts the program with the command line; false when it cannot be.
bool StartEditor(const Editor& editor, char (&commandLine)[kEditorCommandLineSize]) {
  // Only the size is set, so the editor opens with its own placement and
  // show state. The 32-bit record is 68 bytes; this is the platform's own.
  STARTUPINFOA startup{};
  startup.cb = sizeof(STARTUPINFOA);
  PROCESS_INFORMATION process{};
  // The program is never looked up along the search path. The editor gets
  // the default error mode, not ours.
  if (!CreateProcessA(editor.program, commandLine, nullptr, nullptr, FALSE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process))
    return false;
  // Started and forgotten.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

void LaunchEditor(const char* fullPath, int64_t lineNumber) {
  Editor editor;
  if (!ResolveEditor(&editor)) {
    ShowError(MainForm, "%s", kCannotStartEditor);
    return;
  }
  char commandLine[kEditorCommandLineSize];
  switch (BuildEditorCommandLine(editor.kind, editor.path, EditorOptionText, fullPath, lineNumber,
                                 commandLine)) {
    case EditorCommand::Built:
      if (!StartEditor(editor, commandLine))
        ShowError(MainForm, "%s", kCannotStartEditor);
      break;
    case EditorCommand::CannotStart:
      ShowError(MainForm, "%s", kCannotStartEditor);
      break;
    case EditorCommand::NameNotPassable:
      ShowWarning(MainForm, "%s", kNameNotPassable);
      break;
  }
}
