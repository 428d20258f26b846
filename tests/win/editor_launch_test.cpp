#include "editor_launch.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app.h"
#include "fixture.h"
#include "message_box.h"
#include "message_pump.h"
#include "settings.h"
#include "ui_driver.h"
#include "sorted_lines.h"

namespace {

constexpr char kNotepad[] = "C:\\Windows\\NotePad.exe";
constexpr char kFile[] = "C:\\DIR\\A.TXT";

struct CommandLineCase {
  const char* name;
  const char* editor;
  const char* parameters;
  const char* path;
  int32_t line;
  const char* expected;
};

TEST(BuildEditorCommandLine, ExpandsTheTemplateByteByByte) {
  const CommandLineCase cases[] = {
      {"default template", kNotepad, "$F", kFile, 120,
       "\"C:\\Windows\\NotePad.exe\" C:\\DIR\\A.TXT"},
      {"line then file", kNotepad, "/L$L $F", kFile, 120,
       "\"C:\\Windows\\NotePad.exe\" /L120 C:\\DIR\\A.TXT"},
      {"$$ is one $", kNotepad, "a$$b", kFile, 1, "\"C:\\Windows\\NotePad.exe\" a$b"},
      {"unknown escape drops both bytes", kNotepad, "a$xb", kFile, 1,
       "\"C:\\Windows\\NotePad.exe\" ab"},
      {"escapes are case-sensitive", kNotepad, "[$f$l]", kFile, 7,
       "\"C:\\Windows\\NotePad.exe\" []"},
      {"a last lone $ drops out", kNotepad, "$F $", kFile, 1,
       "\"C:\\Windows\\NotePad.exe\" C:\\DIR\\A.TXT "},
      {"$ escapes the byte after a $$", kNotepad, "$$$L", kFile, 9,
       "\"C:\\Windows\\NotePad.exe\" $9"},
      {"empty template", kNotepad, "", kFile, 1, "\"C:\\Windows\\NotePad.exe\" "},
      {"blanks in the path are quoted", kNotepad, "$F", "C:\\My Files\\a b.txt", 1,
       "\"C:\\Windows\\NotePad.exe\" \"C:\\My Files\\a b.txt\""},
      {"quotes come from the template", kNotepad, "\"$F\"", "C:\\My Files\\a b.txt", 1,
       "\"C:\\Windows\\NotePad.exe\" \"C:\\My Files\\a b.txt\""},
      {"negative line number", kNotepad, "-n$L", kFile, -3, "\"C:\\Windows\\NotePad.exe\" -n-3"},
      // 表 is 95 5C: its trail byte is copied, never taken for anything.
      {"double-byte bytes pass unchanged", "C:\\\x95\x5C\\ed.exe", "\x95\x5C$L", "\x95\x5C.txt", 5,
       "\"C:\\\x95\x5C\\ed.exe\" \x95\x5C"
       "5"},
  };
  for (const CommandLineCase& c : cases) {
    char line[kEditorCommandLineSize];
    EXPECT_EQ(
        BuildEditorCommandLine(EditorKind::Program, c.editor, c.parameters, c.path, c.line, line),
        EditorCommand::Built)
        << c.name;
    EXPECT_STREQ(line, c.expected) << c.name;
  }
}

// A buffer with room behind it, to see that nothing is written past it.
struct GuardedLine {
  char line[kEditorCommandLineSize];
  char guard[64];
};

TEST(BuildEditorCommandLine, FitsExactlyOrIsRefusedWithoutWritingPastTheBuffer) {
  const std::string editor(259, 'e');  // the quoted path and its blank: 262 bytes
  const std::string path(253, 'p');    // three of them: 759 bytes, 1021 in all
  struct {
    const char* parameters;
    bool fits;
  } cases[] = {{"$F$F$Fxx", true}, {"$F$F$Fxxx", false}, {"$F$F$F$F$F$F$F$F$F$F", false}};
  for (const auto& c : cases) {
    GuardedLine buffer;
    std::memset(&buffer, '#', sizeof buffer);
    const bool fits = BuildEditorCommandLine(EditorKind::Program, editor.c_str(), c.parameters,
                                             path.c_str(), 1, buffer.line) == EditorCommand::Built;
    EXPECT_EQ(fits, c.fits) << c.parameters;
    if (fits)
      EXPECT_EQ(std::strlen(buffer.line), kEditorCommandLineSize - 1) << c.parameters;
    else
      EXPECT_STREQ(buffer.line, "") << c.parameters;
    EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(sizeof buffer.guard, '#'))
        << c.parameters;
  }
}

// ---- Real launches under Wine ----

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string self(path, length);
  // The trailing backslash is cut off too: C:\T\a.exe gives C:\T, so callers add their own.
  return self.substr(0, self.rfind('\\'));
}

class RealLaunch : public testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxInstance(GetModuleHandleA(nullptr));
    MainForm = nullptr;
    echoPath_ = folder_.Child("echo.txt");
    SetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", echoPath_.c_str());
    editor_ = ProgramFolder() + "\\editor_echo.exe";
  }
  void TearDown() override { SetEnvironmentVariableA("KESTRINE_EDITOR_ECHO", nullptr); }

  static void UseEditor(const std::string& path, const char* parameters) {
    std::snprintf(EditorPathText, sizeof EditorPathText, "%s", path.c_str());
    std::snprintf(EditorOptionText, sizeof EditorOptionText, "%s", parameters);
  }

  // Launches on this thread, the UI thread, while a second thread closes
  // every box of the caption that comes up; the number of boxes it closed.
  static int LaunchClosingErrorBoxes(const char* path, int32_t line,
                                     const char* caption = "Error") {
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> launched{false};
    int boxes = 0;
    RunWhileDriven(
        [&] {
          LaunchEditor(path, line);
          launched = true;
        },
        [&] {
          while (!launched) {
            HWND box = FindThreadWindow(uiThread, caption);
            if (box == nullptr) {
              Sleep(10);
              continue;
            }
            ++boxes;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            WaitUntil([&] { return !IsWindow(box); });
          }
        });
    return boxes;
  }

  // The lines the stand-in editor wrote, once the first has come.
  std::string EchoedLines() {
    // The editor is a separate process and may write its line after LaunchEditor has returned.
    WaitUntil([&] { return !ReadFileBytes(echoPath_).empty(); });
    return ReadFileBytes(echoPath_);
  }

  TempFolder folder_;
  std::string echoPath_;
  std::string editor_;
};

TEST_F(RealLaunch, StartsTheEditorWithTheBuiltCommandLine) {
  UseEditor(editor_, "/L$L $F");
  EXPECT_EQ(LaunchClosingErrorBoxes(kFile, 120), 0);
  EXPECT_EQ(EchoedLines(), "\"" + editor_ + "\" /L120 C:\\DIR\\A.TXT\n");
}

TEST_F(RealLaunch, AnEditorThatCannotBeStartedShowsTheErrorBox) {
  // A bare name is not looked up anywhere, not even beside this program.
  char current[MAX_PATH];
  GetCurrentDirectoryA(sizeof current, current);
  SetCurrentDirectoryA(folder_.path().c_str());
  const std::string missing[] = {folder_.Child("none.exe"), "editor_echo.exe", "editor_echo",
                                 folder_.Child("none.bat"), folder_.Child("none.cmd")};
  for (const std::string& editor : missing) {
    UseEditor(editor, "$F");
    EXPECT_EQ(LaunchClosingErrorBoxes(kFile, 1), 1) << editor;
  }
  SetCurrentDirectoryA(current);
  // The stand-in has written nothing; a good launch afterwards shows its
  // line alone.
  UseEditor(editor_, "$L");
  EXPECT_EQ(LaunchClosingErrorBoxes(kFile, 4), 0);
  EXPECT_EQ(EchoedLines(), "\"" + editor_ + "\" 4\n");
}

TEST_F(RealLaunch, ACommandLineThatWouldNotFitIsRefusedAndNothingStarts) {
  const std::string longPath = "C:\\" + std::string(250, 'a');
  // The path has 253 bytes, so four copies make 1012; the editor's quotes, blank and file name
  // with its backslash add at least 19, and 1031 is above the 1023 that fit.
  UseEditor(editor_, "$F$F$F$F");
  EXPECT_EQ(LaunchClosingErrorBoxes(longPath.c_str(), 1), 1);
  UseEditor(editor_, "$L");
  EXPECT_EQ(LaunchClosingErrorBoxes(longPath.c_str(), 2), 0);
  EXPECT_EQ(EchoedLines(), "\"" + editor_ + "\" 2\n");
}

// A name with a blank or an interpreter's character reaches a program as
// one argument.
TEST_F(RealLaunch, AProgramGetsANameWithBlanksAndInterpreterCharactersInQuotes) {
  UseEditor(editor_, "$F");
  const char name[] = "C:\\My Files\\a&b (1)%x%!.txt";
  EXPECT_EQ(LaunchClosingErrorBoxes(name, 1), 0);
  EXPECT_EQ(EchoedLines(), "\"" + editor_ + "\" \"" + name + "\"\n");
}

// ---- A batch file as the editor ----

// Whether this process has started a command interpreter that still runs.
bool InterpreterRuns() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return true;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  bool runs = false;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    runs = runs || (entry.th32ParentProcessID == GetCurrentProcessId() &&
                    lstrcmpiA(entry.szExeFile, "cmd.exe") == 0);
  CloseHandle(snapshot);
  return runs;
}

// The names of a folder.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE)
    return names;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != "..")
      names.push_back(name);
  } while (FindNextFileA(listing, &entry));
  FindClose(listing);
  std::sort(names.begin(), names.end());
  return names;
}

// The editor is a batch file that hands what it got on to the stand-in, as
// the .cmd starters of editors do ("%~dp0..\Code.exe" %*). Whatever runs
// besides the editor runs in the test's folder, the current one.
class BatchLaunch : public RealLaunch {
 protected:
  void SetUp() override {
    RealLaunch::SetUp();
    ASSERT_EQ(editor_.find('%'), std::string::npos) << "a % of the batch file's own text";
    batch_ = folder_.WriteFile("ed.bat", "@\"" + editor_ + "\" %*\r\n");
    GetCurrentDirectoryA(sizeof previousFolder_, previousFolder_);
    SetCurrentDirectoryA(folder_.path().c_str());
  }
  void TearDown() override {
    SetCurrentDirectoryA(previousFolder_);
    RealLaunch::TearDown();
  }

  // Launches the editor on each name, and waits until the stand-in has
  // written a line for each and every interpreter has ended; the lines.
  std::vector<std::string> LaunchOnEach(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      EXPECT_EQ(LaunchClosingErrorBoxes(name.c_str(), 1), 0) << name;
    for (int tenth = 0; tenth < 300; ++tenth) {
      if (SortedLines(ReadFileBytes(echoPath_)).size() >= names.size() && !InterpreterRuns())
        break;
      Sleep(100);
    }
    return SortedLines(ReadFileBytes(echoPath_));
  }

  // What the stand-in writes for a name passed as it is.
  std::string LineFor(const std::string& name) const {
    return "\"" + editor_ + "\" \"" + name + "\"";
  }

  // Whether the interpreter hands the arguments of a batch file on as it
  // got them, a % included; asked of the interpreter directly, with a line
  // that every interpreter reads alike.
  bool InterpreterKeepsPercentsOfArguments() {
    char folder[MAX_PATH];
    GetSystemDirectoryA(folder, sizeof folder);
    const std::string program = std::string(folder) + "\\cmd.exe";
    std::string commandLine = "cmd.exe /d /c \"\"" + batch_ + "\" \"a%b\"\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
      return false;
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string echoed = ReadFileBytes(echoPath_);
    DeleteFileA(echoPath_.c_str());
    return echoed == LineFor("a%b") + "\n";
  }

  std::string batch_;
  char previousFolder_[MAX_PATH] = "";
};

// The seen case and a name for each character that the interpreter reads,
// most of which would run mkdir, were the name read as commands. A name
// with a % comes as it is where the interpreter hands a batch file's
// arguments on as it got them. Wine's reads each % of what %* puts into the
// batch file's line once more and drops it ("a%b" becomes "ab"), which no
// caller can undo; there the editor still gets one name, and nothing else
// runs.
TEST_F(BatchLaunch, TheEditorGetsEachNameAsItIsAndNothingElseRuns) {
  const bool percentsKept = InterpreterKeepsPercentsOfArguments();
  UseEditor(batch_, "$F");
  const std::vector<std::string> names = {
      "C:\\t\\a&mkdir INJ1&.txt",   "C:\\t\\a|mkdir INJ2|.txt",
      "C:\\t\\a>INJ3.txt",          "C:\\t\\a<b.txt",
      "C:\\t\\a^&mkdir INJ4^&.txt", "C:\\t\\a(1) & mkdir INJ5 & (b).txt",
      "C:\\t\\a!PATH!b.txt",        "C:\\My Files\\a b.txt",
      "C:\\t\\plain.txt",
      "C:\\t\\表ソ−タ.txt",  // the trail bytes 5C, 5C, 7C and 5E
  };
  const std::vector<std::string> percentNames = {
      "C:\\t\\100%.txt",
      "C:\\t\\%PATH%&mkdir INJ6&.txt",
      "C:\\t\\%CD%%%.txt",
  };
  std::vector<std::string> all = names;
  all.insert(all.end(), percentNames.begin(), percentNames.end());
  std::vector<std::string> expected;
  for (const std::string& name : percentsKept ? all : names)
    expected.push_back(LineFor(name));
  std::sort(expected.begin(), expected.end());

  std::vector<std::string> lines = LaunchOnEach(all);
  EXPECT_EQ(FolderEntries(folder_.path()), (std::vector<std::string>{"echo.txt", "ed.bat"}));
  ASSERT_EQ(lines.size(), all.size());
  if (!percentsKept) {
    const std::string percentLine = "\"" + editor_ + "\" \"C:\\t\\";
    const auto percentLines = std::stable_partition(lines.begin(), lines.end(), [&](auto& line) {
      return std::binary_search(expected.begin(), expected.end(), line);
    });
    for (auto line = percentLines; line != lines.end(); ++line)
      EXPECT_TRUE(line->rfind(percentLine, 0) == 0 && line->back() == '"') << *line;
    lines.erase(percentLines, lines.end());
  }
  EXPECT_EQ(lines, expected);
}

// The system takes a .cmd as a batch file too, in any case, and drops the
// trailing dots and blanks of a name: each is known as one.
TEST_F(BatchLaunch, ABatchFileIsKnownHoweverItsPathIsWritten) {
  const std::string command = folder_.WriteFile("ed.cmd", ReadFileBytes(batch_));
  const std::vector<std::string> editors = {batch_ + ".", batch_ + " ", folder_.Child("ED.BAT"),
                                            command, folder_.Child("Ed.Cmd. .")};
  const std::string name = "C:\\t\\a&mkdir INJ7&.txt";
  for (const std::string& editor : editors) {
    DeleteFileA(echoPath_.c_str());
    UseEditor(editor, "$F");
    EXPECT_EQ(LaunchOnEach({name}), std::vector<std::string>{LineFor(name)}) << editor;
  }
  EXPECT_EQ(FolderEntries(folder_.path()),
            (std::vector<std::string>{"echo.txt", "ed.bat", "ed.cmd"}));
}

// A line break would end the interpreter's line: such a name is refused
// with a warning, and nothing starts.
TEST_F(BatchLaunch, ANameThatCannotBePassedIsRefusedWithAWarning) {
  UseEditor(batch_, "$F");
  EXPECT_EQ(LaunchClosingErrorBoxes("C:\\t\\a\nmkdir INJ8\n.txt", 1, "Warning"), 1);
  EXPECT_EQ(LaunchOnEach({"C:\\t\\after.txt"}),
            std::vector<std::string>{LineFor("C:\\t\\after.txt")});
  EXPECT_EQ(FolderEntries(folder_.path()), (std::vector<std::string>{"echo.txt", "ed.bat"}));
}

}  // namespace
