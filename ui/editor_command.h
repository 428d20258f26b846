#pragma once

#include <cstddef>
#include <cstdint>

// The editor's command line: the editor path in quotes, a blank, then the
// parameter template with $F (full path), $L (line number) and $$ (one $)
// expanded; a $ before any other byte, and a last lone $, drop out.
//
// A file name never becomes a command. Where the template does not put $F
// in quotes itself, its expansion is quoted when the name holds a blank or
// a character that a command interpreter reads (& | < > ^ ( ) % !), with
// its last backslashes doubled so that the closing quote stays one.
//
// A batch file is run by the command interpreter, which reads every byte of
// its line; the line is then the interpreter's own:
//   cmd.exe /e:ON /v:OFF /d /c ""EDITOR" TEMPLATE"
// with no delayed expansion (a ! is itself), $F always in quotes, and each
// % of the name and of the editor path written %%cd:~,% (a % alone, then
// an empty part of the variable cd), which the interpreter reads as the %
// alone, so that no %NAME% of a file name is ever expanded.

constexpr size_t kEditorCommandLineSize = 1024;

// How the editor is started: by itself, or as a batch file (.bat, .cmd)
// through the command interpreter.
enum class EditorKind { Program, BatchFile };

enum class EditorCommand {
  Built,
  // The line would not fit (it is never cut, since a cut path would open
  // another file), or the editor path holds a quote.
  CannotStart,
  // The name holds a quote, or for a batch file a line break, which no
  // quoting passes through.
  NameNotPassable,
};

// Builds the command line into commandLine; empty unless Built.
EditorCommand BuildEditorCommandLine(EditorKind kind, const char* editorPath,
                                     const char* parameterTemplate, const char* fullPath,
                                     int64_t lineNumber,
                                     char (&commandLine)[kEditorCommandLineSize]);

// Whether the system runs the file at path as a batch file: its name ends in
// .bat or .cmd, in any case. The path is taken as the system resolves it,
// with no trailing dots or blanks.
bool IsBatchFileName(const char* path);
