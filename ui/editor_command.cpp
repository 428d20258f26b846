#include "editor_command.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Appends to a fixed buffer; once something did not fit, nothing more is
// taken, so the text never holds a part of a piece.
struct CommandLineWriter {
  char* text;
  size_t capacity;
  size_t length;
  bool overflowed;
};

void AppendBytes(CommandLineWriter& writer, const char* bytes, size_t count) {
  if (writer.overflowed || count >= writer.capacity - writer.length) {
    writer.overflowed = true;
    return;
  }
  std::memcpy(writer.text + writer.length, bytes, count);
  writer.length += count;
  writer.text[writer.length] = '\0';
}

void AppendText(CommandLineWriter& writer, const char* text) {
  AppendBytes(writer, text, std::strlen(text));
}

// The byte after a $: the template is walked byte by byte, with no Shift-JIS
// decoding, since 0x24 is never the second byte of a double-byte character.
void AppendEscape(CommandLineWriter& writer, char escape, const char* fullPath,
                  int64_t lineNumber) {
  switch (escape) {
    case 'F':
      AppendText(writer, fullPath);
      break;
    case 'L': {
      char number[24];
      std::snprintf(number, sizeof number, "%" PRId64, lineNumber);
      AppendText(writer, number);
      break;
    }
    case '$':
      AppendBytes(writer, "$", 1);
      break;
    default:
      break;  // an unknown escape, $f and $l included, drops out whole
  }
}

}  // namespace

bool BuildEditorCommandLine(const char* editorPath, const char* parameterTemplate,
                            const char* fullPath, int64_t lineNumber,
                            char (&commandLine)[kEditorCommandLineSize]) {
  commandLine[0] = '\0';
  CommandLineWriter writer{commandLine, sizeof commandLine, 0, false};
  // The quoted path is the first word, as the started program expects.
  AppendBytes(writer, "\"", 1);
  AppendText(writer, editorPath);
  AppendBytes(writer, "\" ", 2);
  bool escaped = false;
  for (const char* byte = parameterTemplate; *byte != '\0'; ++byte) {
    if (escaped) {
      escaped = false;
      AppendEscape(writer, *byte, fullPath, lineNumber);
    } else if (*byte == '$') {
      escaped = true;
    } else {
      AppendBytes(writer, byte, 1);
    }
  }
  if (writer.overflowed)
    commandLine[0] = '\0';
  return !writer.overflowed;
}
