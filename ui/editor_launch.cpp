#include "editor_launch.h"

#include <windows.h>

#include "app.h"
#include "message_box.h"
#include "settings.h"

namespace {

constexpr char kCannotStartEditor[] = "エディタを起動できません。";

}  // namespace

void LaunchEditor(const char* fullPath, int64_t lineNumber) {
  char commandLine[kEditorCommandLineSize];
  if (!BuildEditorCommandLine(EditorPathText, EditorOptionText, fullPath, lineNumber,
                              commandLine)) {
    ShowError(MainForm, "%s", kCannotStartEditor);
    return;
  }
  // Only the size is set, so the editor opens with its own placement and
  // show state. The 32-bit record is 68 bytes; this is the platform's own.
  STARTUPINFOA startup{};
  startup.cb = sizeof(STARTUPINFOA);
  PROCESS_INFORMATION process{};
  // The program is EditorPathText itself: never looked up along the search
  // path. The editor gets the default error mode, not ours.
  if (!CreateProcessA(EditorPathText, commandLine, nullptr, nullptr, FALSE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process)) {
    ShowError(MainForm, "%s", kCannotStartEditor);
    return;
  }
  // Started and forgotten.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}
