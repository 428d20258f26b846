// The editor's command line from full paths of 260 to 1000 bytes: built
// exactly when it fits the 1024-byte buffer, refused and empty when it does
// not, and never a byte written past the buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor_command.h"

namespace {

// The templates below expanded: $F the path, $L the line 7.
std::string Expand(const std::string& parameters, const std::string& path) {
  std::string text;
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i] == '$' && i + 1 < parameters.size()) {
      text += parameters[++i] == 'F' ? path : "7";
      continue;
    }
    text.push_back(parameters[i]);
  }
  return text;
}

struct GuardedLine {
  char line[kEditorCommandLineSize];
  char guard[64];
};

TEST(EditorCommandLine, LongPathsFitOrAreRefusedWithinTheBuffer) {
  const std::string editor = "C:\\Windows\\NotePad.exe";  // quoted with its blank: 25 bytes
  struct Case {
    size_t pathLength;
    const char* parameters;
    bool fits;
  };
  const Case cases[] = {
      {260, "$F", true},     {998, "$F", true},      {999, "$F", false},
      {1000, "$F", false},   {499, "$F$F", true},    {500, "$F$F", false},
      {260, "$F$F$F", true}, {333, "$F$F$F", false}, {300, "-n$L $F", true},
  };
  for (const Case& c : cases) {
    const std::string path(c.pathLength, 'p');
    GuardedLine buffer;
    std::memset(&buffer, 'G', sizeof buffer);
    const bool built =
        BuildEditorCommandLine(editor.c_str(), c.parameters, path.c_str(), 7, buffer.line);
    EXPECT_EQ(built, c.fits) << c.pathLength << " " << c.parameters;
    if (built)
      EXPECT_EQ(std::string(buffer.line), "\"" + editor + "\" " + Expand(c.parameters, path));
    else
      EXPECT_STREQ(buffer.line, "") << c.pathLength << " " << c.parameters;
    EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(64, 'G'))
        << c.pathLength << " " << c.parameters;
  }
}

TEST(EditorCommandLine, TakesLineNumbersPastThirtyTwoBits) {
  char line[kEditorCommandLineSize];
  ASSERT_TRUE(BuildEditorCommandLine("ed", "-n$L $F", "a.txt", 2164260866, line));
  EXPECT_STREQ(line, "\"ed\" -n2164260866 a.txt");
}

}  // namespace
