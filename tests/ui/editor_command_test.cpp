// The editor's command line: from full paths of 260 to 1000 bytes built
// exactly when it fits the 1024-byte buffer, refused and empty when it does
// not, and never a byte written past the buffer; and a file name that never
// becomes a command, for a program and for a batch file.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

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
    const bool built = BuildEditorCommandLine(EditorKind::Program, editor.c_str(), c.parameters,
                                              path.c_str(), 7, buffer.line) == EditorCommand::Built;
    EXPECT_EQ(built, c.fits) << c.pathLength << " " << c.parameters;
    if (built)
      EXPECT_EQ(std::string(buffer.line), "\"" + editor + "\" " + Expand(c.parameters, path));
    else
      EXPECT_STREQ(buffer.line, "") << c.pathLength << " " << c.parameters;
    EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(64, 'G'))
        << c.pathLength << " " << c.parameters;
  }
}

// Each % of a batch file's name costs 8 bytes.
TEST(EditorCommandLine, BatchLinesFitOrAreRefusedWithinTheBuffer) {
  const std::string editor = "C:\\ed.bat";  // the interpreter's start and the quoted editor: 40
  struct Case {
    size_t percents;
    bool fits;
  };
  for (const Case& c : {Case{122, true}, Case{123, false}, Case{900, false}}) {
    const std::string path(c.percents, '%');
    GuardedLine buffer;
    std::memset(&buffer, 'G', sizeof buffer);
    const EditorCommand built = BuildEditorCommandLine(EditorKind::BatchFile, editor.c_str(), "$F",
                                                       path.c_str(), 7, buffer.line);
    EXPECT_EQ(built, c.fits ? EditorCommand::Built : EditorCommand::CannotStart) << c.percents;
    EXPECT_EQ(std::strlen(buffer.line), c.fits ? 40 + 8 * c.percents + 3 : 0) << c.percents;
    EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(64, 'G')) << c.percents;
  }
}

TEST(EditorCommandLine, TakesLineNumbersPastThirtyTwoBits) {
  char line[kEditorCommandLineSize];
  ASSERT_EQ(BuildEditorCommandLine(EditorKind::Program, "ed", "-n$L $F", "a.txt", 2164260866, line),
            EditorCommand::Built);
  EXPECT_STREQ(line, "\"ed\" -n2164260866 a.txt");
}

struct NameCase {
  std::string name;
  EditorKind kind;
  std::string parameters;
  std::string path;
  EditorCommand result;
  std::string expected;
};

constexpr EditorKind kProgram = EditorKind::Program;
constexpr EditorKind kBatch = EditorKind::BatchFile;

void ExpectCommandLines(const std::vector<NameCase>& cases, const char* editor) {
  for (const NameCase& c : cases) {
    char line[kEditorCommandLineSize];
    EXPECT_EQ(
        BuildEditorCommandLine(c.kind, editor, c.parameters.c_str(), c.path.c_str(), 12, line),
        c.result)
        << c.name;
    EXPECT_EQ(std::string(line), c.expected) << c.name;
  }
}

// Names that hold a blank or one of the characters that a command
// interpreter reads, and the same name in quotes.
std::vector<std::pair<std::string, std::string>> SpecialNames() {
  std::vector<std::pair<std::string, std::string>> names;
  for (const char* special : {" ", "\t", "&", "|", "<", ">", "^", "(", ")", "%", "!"}) {
    const std::string name = std::string("C:\\a") + special + "b.txt";
    names.push_back({name, "\"" + name + "\""});
  }
  return names;
}

// A program takes its arguments as its start-up code splits them: a name
// with a blank or a character that an interpreter reads is put in quotes,
// where the template has not put it in quotes of its own.
TEST(EditorCommandLine, ANameThatABlankOrAnInterpreterWouldReadIsQuoted) {
  std::vector<NameCase> cases = {
      {"plain", kProgram, "$F", "C:\\a.txt", EditorCommand::Built, "\"C:\\ed.exe\" C:\\a.txt"},
      {"the template's quotes", kProgram, "/L$L \"$F\"", "C:\\a b.txt", EditorCommand::Built,
       "\"C:\\ed.exe\" /L12 \"C:\\a b.txt\""},
      {"inside, then outside the template's quotes", kProgram, "-f\"$F\" $F", "a&b",
       EditorCommand::Built, "\"C:\\ed.exe\" -f\"a&b\" \"a&b\""},
      {"after a lone quote of the template", kProgram, "\"$F", "a b", EditorCommand::Built,
       "\"C:\\ed.exe\" \"a b"},
      {"last backslashes doubled before the closing quote", kProgram, "$F", "C:\\a b\\\\",
       EditorCommand::Built, "\"C:\\ed.exe\" \"C:\\a b\\\\\\\\\""},
      // 表 (95 5C) ends in a trail byte 0x5C, which is no backslash.
      {"a trail byte 0x5C at the end", kProgram, "$F", "C:\\a b\\\x95\x5C", EditorCommand::Built,
       "\"C:\\ed.exe\" \"C:\\a b\\\x95\x5C\""},
      // タ (83 5E) and − (81 7C) have the trail bytes ^ and |, read by no one.
      {"trail bytes ^ and |", kProgram, "$F", "C:\\\x83\x5E\x81\x7C.txt", EditorCommand::Built,
       "\"C:\\ed.exe\" C:\\\x83\x5E\x81\x7C.txt"},
      {"a line feed passes to a program", kProgram, "$F", "a\nb", EditorCommand::Built,
       "\"C:\\ed.exe\" a\nb"},
      {"a quote cannot be passed", kProgram, "$F", "a\"b", EditorCommand::NameNotPassable, ""},
  };
  for (const auto& [name, quoted] : SpecialNames())
    cases.push_back({name, kProgram, "$F", name, EditorCommand::Built, "\"C:\\ed.exe\" " + quoted});
  ExpectCommandLines(cases, "C:\\ed.exe");
}

// The interpreter reads the whole line: the name is always in quotes, and
// its % is written so that the interpreter reads it once, as itself.
TEST(EditorCommandLine, ABatchFileGetsANameThatTheInterpreterReadsAsItIs) {
  const std::string start = "cmd.exe /e:ON /v:OFF /d /c \"\"C:\\ed.bat\" ";
  std::vector<NameCase> cases = {
      {"plain", kBatch, "$F", "C:\\a.txt", EditorCommand::Built, start + "\"C:\\a.txt\"\""},
      {"the seen case", kBatch, "$F", "C:\\a&mkdir INJ1&.txt", EditorCommand::Built,
       start + "\"C:\\a&mkdir INJ1&.txt\"\""},
      {"a variable", kBatch, "$F", "%PATH%.txt", EditorCommand::Built,
       start + "\"%%cd:~,%PATH%%cd:~,%.txt\"\""},
      {"the template's quotes", kBatch, "/L$L \"$F\"", "a%b", EditorCommand::Built,
       start + "/L12 \"a%%cd:~,%b\"\""},
      {"a line feed cannot be passed", kBatch, "$F", "a\nb", EditorCommand::NameNotPassable, ""},
      {"nor a carriage return", kBatch, "$F", "a\rb", EditorCommand::NameNotPassable, ""},
      {"nor a quote", kBatch, "$F", "a\"b", EditorCommand::NameNotPassable, ""},
  };
  for (const auto& [name, quoted] : SpecialNames()) {
    std::string expected = quoted;
    if (name.find('%') != std::string::npos)
      expected.replace(expected.find('%'), 1, "%%cd:~,%");
    cases.push_back({name, kBatch, "$F", name, EditorCommand::Built, start + expected + "\""});
  }
  ExpectCommandLines(cases, "C:\\ed.bat");

  char line[kEditorCommandLineSize];
  EXPECT_EQ(BuildEditorCommandLine(kBatch, "C:\\100%\\ed.bat", "$F", "a", 1, line),
            EditorCommand::Built);
  EXPECT_STREQ(line, "cmd.exe /e:ON /v:OFF /d /c \"\"C:\\100%%cd:~,%\\ed.bat\" \"a\"\"")
      << "the editor's own %";
  EXPECT_EQ(BuildEditorCommandLine(kBatch, "C:\\e\"d.bat", "$F", "a", 1, line),
            EditorCommand::CannotStart);
  EXPECT_STREQ(line, "");
}

TEST(EditorCommandLine, BatchFilesAreKnownByTheirExtensionInAnyCase) {
  for (const char* path : {"C:\\ed.bat", "C:\\ED.CMD", "C:\\x.Bat", "ed.cmd", ".bat"})
    EXPECT_TRUE(IsBatchFileName(path)) << path;
  for (const char* path : {"C:\\ed.exe", "C:\\ed.bat.exe", "C:\\bat", "C:\\edbat", "cmd", ""})
    EXPECT_FALSE(IsBatchFileName(path)) << path;
}

}  // namespace
