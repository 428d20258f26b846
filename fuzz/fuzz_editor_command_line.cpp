// The editor's command line from any editor path, template and full path,
// the paths up to 1000 bytes: built into an exact 1024-byte heap buffer, it
// is the plain expansion when that fits and refused, empty, when it does not.

#include <cstdio>
#include <cstring>
#include <string>

#include "editor_command.h"
#include "fuzz_support.h"

namespace {

// The expansion by its rules, with no limit.
std::string Expand(const std::string& editor, const std::string& parameters,
                   const std::string& path, int32_t line) {
  std::string text = "\"" + editor + "\" ";
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i] != '$') {
      text.push_back(parameters[i]);
      continue;
    }
    if (++i == parameters.size())
      break;
    if (parameters[i] == 'F')
      text += path;
    else if (parameters[i] == 'L')
      text += std::to_string(line);
    else if (parameters[i] == '$')
      text.push_back('$');
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  int32_t line = 0;
  for (int i = 0; i < 4; ++i)
    line = static_cast<int32_t>(static_cast<uint32_t>(line) << 8 | input.Byte());
  const std::string editor = UpToNul(input.Piece(1000));
  const std::string parameters = UpToNul(input.Piece(64));
  const std::string path = UpToNul(input.Rest());

  auto* commandLine = new char[1][kEditorCommandLineSize];
  const bool built = BuildEditorCommandLine(editor.c_str(), parameters.c_str(), path.c_str(), line,
                                            commandLine[0]);
  const std::string expected = Expand(editor, parameters, path, line);
  if (expected.size() < kEditorCommandLineSize) {
    FUZZ_CHECK(built);
    FUZZ_CHECK(expected == commandLine[0]);
  } else {
    FUZZ_CHECK(!built);
    FUZZ_CHECK(commandLine[0][0] == '\0');
  }
  delete[] commandLine;
  return 0;
}
