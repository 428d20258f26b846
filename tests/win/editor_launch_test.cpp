#include "editor_launch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "app.h"
#include "fixture.h"
#include "message_box.h"
#include "message_pump.h"
#include "settings.h"
#include "ui_driver.h"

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
      {"blanks in the path stay unquoted", kNotepad, "$F", "C:\\My Files\\a b.txt", 1,
       "\"C:\\Windows\\NotePad.exe\" C:\\My Files\\a b.txt"},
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
    EXPECT_TRUE(BuildEditorCommandLine(c.editor, c.parameters, c.path, c.line, line)) << c.name;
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
    const bool fits =
        BuildEditorCommandLine(editor.c_str(), c.parameters, path.c_str(), 1, buffer.line);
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
  // every error box that comes up; the number of boxes it closed.
  static int LaunchClosingErrorBoxes(const char* path, int32_t line) {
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
            HWND box = FindThreadWindow(uiThread, "Error");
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
  const std::string missing[] = {folder_.Child("none.exe"), "editor_echo.exe", "editor_echo"};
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
  UseEditor(editor_, "$F$F$F$F");
  EXPECT_EQ(LaunchClosingErrorBoxes(longPath.c_str(), 1), 1);
  UseEditor(editor_, "$L");
  EXPECT_EQ(LaunchClosingErrorBoxes(longPath.c_str(), 2), 0);
  EXPECT_EQ(EchoedLines(), "\"" + editor_ + "\" 2\n");
}

}  // namespace
