// The editor's command line from any editor kind, editor path, template and
// full path, the paths up to 1000 bytes: built into an exact 1024-byte heap
// buffer, it is the expansion by the rules below when that fits and the name
// can be passed, and refused, empty, otherwise.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor_command.h"
#include "fuzz_support.h"
#include "text/shift_jis.h"

namespace {

// The characters of text: a lead byte and the byte after it, or one byte.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool pair = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    characters.push_back(text.substr(i, pair ? 2 : 1));
    i += pair ? 1 : 0;
  }
  return characters;
}

// Text as the interpreter is to read it: a batch file's % as %%cd:~,%.
std::string AsRead(bool batch, const std::string& text) {
  std::string read;
  for (const std::string& character : Characters(text))
    read += batch && character == "%" ? "%%cd:~,%" : character;
  return read;
}

// The full path: in quotes, with its single-byte backslashes at the end
// doubled, when it is for a batch file or holds a blank or a character that
// an interpreter reads, unless the template's quotes are open.
std::string ExpandPath(bool batch, const std::string& path, bool insideQuotes) {
  const std::vector<std::string> characters = Characters(path);
  bool special = false;
  for (const std::string& character : characters)
    special = special || (character.size() == 1 && std::strchr(" \t&|<>^()%!", character[0]));
  if (insideQuotes || !(batch || special))
    return AsRead(batch, path);
  size_t backslashes = 0;
  while (backslashes < characters.size() && characters[characters.size() - 1 - backslashes] == "\\")
    ++backslashes;
  return "\"" + AsRead(batch, path) + std::string(backslashes, '\\') + "\"";
}

// The expansion by its rules, with no limit.
std::string Expand(bool batch, const std::string& editor, const std::string& parameters,
                   const std::string& path, int32_t line) {
  std::string text = batch ? "cmd.exe /e:ON /v:OFF /d /c \"" : "";
  text += "\"" + AsRead(batch, editor) + "\" ";
  bool insideQuotes = false;
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i] != '$') {
      insideQuotes = insideQuotes != (parameters[i] == '"');
      text.push_back(parameters[i]);
      continue;
    }
    if (++i == parameters.size())
      break;
    if (parameters[i] == 'F')
      text += ExpandPath(batch, path, insideQuotes);
    else if (parameters[i] == 'L')
      text += std::to_string(line);
    else if (parameters[i] == '$')
      text.push_back('$');
  }
  return batch ? text + "\"" : text;
}

EditorCommand ExpectedResult(bool batch, const std::string& editor, const std::string& path,
                             const std::string& expansion) {
  if (path.find('"') != std::string::npos ||
      (batch && path.find_first_of("\r\n") != std::string::npos))
    return EditorCommand::NameNotPassable;
  if (batch && editor.find('"') != std::string::npos)
    return EditorCommand::CannotStart;
  return expansion.size() < kEditorCommandLineSize ? EditorCommand::Built
                                                   : EditorCommand::CannotStart;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const bool batch = (input.Byte() & 1) != 0;
  int32_t line = 0;
  for (int i = 0; i < 4; ++i)
    line = static_cast<int32_t>(static_cast<uint32_t>(line) << 8 | input.Byte());
  const std::string editor = UpToNul(input.Piece(1000));
  const std::string parameters = UpToNul(input.Piece(64));
  const std::string path = UpToNul(input.Rest());

  auto* commandLine = new char[1][kEditorCommandLineSize];
  const EditorKind kind = batch ? EditorKind::BatchFile : EditorKind::Program;
  const EditorCommand result = BuildEditorCommandLine(kind, editor.c_str(), parameters.c_str(),
                                                      path.c_str(), line, commandLine[0]);
  const std::string expected = Expand(batch, editor, parameters, path, line);
  FUZZ_CHECK(result == ExpectedResult(batch, editor, path, expected));
  if (result == EditorCommand::Built)
    FUZZ_CHECK(expected == commandLine[0]);
  else
    FUZZ_CHECK(commandLine[0][0] == '\0');
  delete[] commandLine;
  return 0;
}
