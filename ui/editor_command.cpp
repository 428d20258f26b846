#include "editor_command.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "text/shift_jis.h"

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

// The interpreter's own start of the line of a batch file, up to the quote
// that its /c takes off again with the last one.
constexpr char kBatchStart[] = "cmd.exe /e:ON /v:OFF /d /c \"";
// A % as the interpreter reads it once, without expanding what follows.
constexpr char kBatchPercent[] = "%%cd:~,%";

// What a command interpreter reads in a name besides blanks. None of them
// is ever a trail byte but ^ and |, which are read as single bytes only.
constexpr char kInterpreterCharacters[] = "&|<>^()%!";

// Calls visit with each character of text: its first byte and its length,
// 2 for a double-byte character, 1 otherwise (a lead byte at the end too).
template <typename Visit>
void ForEachCharacter(const char* text, Visit visit) {
  for (const char* p = text; *p != '\0'; ++p) {
    const bool pair = IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0';
    visit(p, pair ? 2 : 1);
    if (pair)
      ++p;
  }
}

bool NeedsQuotes(const char* name) {
  bool needs = false;
  ForEachCharacter(name, [&](const char* c, int length) {
    if (length == 1 && (*c == ' ' || *c == '\t' || std::strchr(kInterpreterCharacters, *c)))
      needs = true;
  });
  return needs;
}

// Quote, CR and LF are never trail bytes.
bool IsPassable(EditorKind kind, const char* name) {
  return std::strchr(name, '"') == nullptr &&
         (kind == EditorKind::Program || std::strpbrk(name, "\r\n") == nullptr);
}

// Appends text, each % of it as the interpreter reads a % once when the
// editor is a batch file; the number of single-byte backslashes it ends in.
size_t AppendAsRead(CommandLineWriter& writer, EditorKind kind, const char* text) {
  size_t backslashes = 0;
  ForEachCharacter(text, [&](const char* c, int length) {
    if (length == 1 && *c == '%' && kind == EditorKind::BatchFile)
      AppendText(writer, kBatchPercent);
    else
      AppendBytes(writer, c, static_cast<size_t>(length));
    backslashes = length == 1 && *c == '\\' ? backslashes + 1 : 0;
  });
  return backslashes;
}

// Appends the full path in quotes, when quoted: the backslashes before the
// closing quote are doubled, as a program's start-up code reads 2n
// backslashes and a quote as n and the end of the quotes.
void AppendFullPath(CommandLineWriter& writer, EditorKind kind, const char* fullPath, bool quoted) {
  if (quoted)
    AppendBytes(writer, "\"", 1);
  const size_t backslashes = AppendAsRead(writer, kind, fullPath);
  if (!quoted)
    return;
  for (size_t i = 0; i < backslashes; ++i)
    AppendBytes(writer, "\\", 1);
  AppendBytes(writer, "\"", 1);
}

// What the template's expansion needs to know of the escape being expanded.
struct Expansion {
  EditorKind kind;
  const char* fullPath;
  int64_t lineNumber;
  bool insideQuotes;  // the template's own quotes before the escape are open
};

// The byte after a $: the template is walked byte by byte, with no Shift-JIS
// decoding, since 0x24 is never the second byte of a double-byte character.
void AppendEscape(CommandLineWriter& writer, char escape, const Expansion& expansion) {
  switch (escape) {
    case 'F': {
      const bool quoted = !expansion.insideQuotes && (expansion.kind == EditorKind::BatchFile ||
                                                      NeedsQuotes(expansion.fullPath));
      AppendFullPath(writer, expansion.kind, expansion.fullPath, quoted);
      break;
    }
    case 'L': {
      char number[24];
      std::snprintf(number, sizeof number, "%" PRId64, expansion.lineNumber);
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

// The template expanded, its quotes (0x22 is never a trail byte either)
// counted as they come.
void AppendTemplate(CommandLineWriter& writer, const char* parameterTemplate, Expansion expansion) {
  bool escaped = false;
  for (const char* byte = parameterTemplate; *byte != '\0'; ++byte) {
    if (escaped) {
      escaped = false;
      AppendEscape(writer, *byte, expansion);
    } else if (*byte == '$') {
      escaped = true;
    } else {
      if (*byte == '"')
        expansion.insideQuotes = !expansion.insideQuotes;
      AppendBytes(writer, byte, 1);
    }
  }
}

bool EndsWithIgnoringCase(const char* text, const char* lowerEnd) {
  const size_t length = std::strlen(text), endLength = std::strlen(lowerEnd);
  if (length < endLength)
    return false;
  for (size_t i = 0; i < endLength; ++i) {
    const char c = text[length - endLength + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c) != lowerEnd[i])
      return false;
  }
  return true;
}

}  // namespace

EditorCommand BuildEditorCommandLine(EditorKind kind, const char* editorPath,
                                     const char* parameterTemplate, const char* fullPath,
                                     int64_t lineNumber,
                                     char (&commandLine)[kEditorCommandLineSize]) {
  commandLine[0] = '\0';
  if (!IsPassable(kind, fullPath))
    return EditorCommand::NameNotPassable;
  if (kind == EditorKind::BatchFile && std::strchr(editorPath, '"') != nullptr)
    return EditorCommand::CannotStart;
  CommandLineWriter writer{commandLine, sizeof commandLine, 0, false};
  if (kind == EditorKind::BatchFile)
    AppendText(writer, kBatchStart);
  // The quoted path is the first word, as the started program expects.
  AppendBytes(writer, "\"", 1);
  AppendAsRead(writer, kind, editorPath);
  AppendBytes(writer, "\" ", 2);
  AppendTemplate(writer, parameterTemplate, Expansion{kind, fullPath, lineNumber, false});
  if (kind == EditorKind::BatchFile)
    AppendBytes(writer, "\"", 1);
  if (writer.overflowed) {
    commandLine[0] = '\0';
    return EditorCommand::CannotStart;
  }
  return EditorCommand::Built;
}

bool IsBatchFileName(const char* path) {
  return EndsWithIgnoringCase(path, ".bat") || EndsWithIgnoringCase(path, ".cmd");
}
