// Places coming into the location field: the command line and files dropped
// on the form, each within quotes, one blank between, within the field's
// limit.

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "fixture.h"
#include "input/location.h"
#include "location_input.h"

namespace {

// A drop of names as the shell hands it over: a DROPFILES record followed by
// the names, each with its NUL, and one more NUL.
HDROP MakeDrop(const std::vector<std::string>& names) {
  // The extra byte is for the NUL that ends the whole list.
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& name : names)
    size += name.size() + 1;
  // Zeroed memory supplies that last NUL and leaves fWide at 0, which marks the names as ANSI.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  // The names begin right behind the record, at the offset just given in pFiles.
  char* text = reinterpret_cast<char*>(drop + 1);
  for (const std::string& name : names) {
    std::memcpy(text, name.c_str(), name.size() + 1);
    text += name.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class LocationInputTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  std::string Location() { return ControlText(form, ID_LOCATION); }
};

TEST_F(LocationInputTest, CommandLinePlacesAreNormalisedWhereTheyExist) {
  TempFolder folder;
  const std::string blanks = folder.MakeFolder("my src");
  char normalized[kPathBufferSize], normalizedBlanks[kPathBufferSize];
  // The expected text comes from the same normalising function, so the test does not depend on how
  // the temporary folder's path is spelled.
  ASSERT_EQ(NormalizeLocation(folder.path().c_str(), normalized), 0);
  ASSERT_EQ(NormalizeLocation(blanks.c_str(), normalizedBlanks), 0);
  struct Case {
    std::string commandLine, location;
  };
  // Places that exist go in normalised, the others as typed. Single quotes around a place are
  // replaced by double ones, and an empty quoted place stays as a pair of quotes.
  const Case cases[] = {
      {folder.path() + " \"" + blanks + "\"", Quoted(normalized) + " " + Quoted(normalizedBlanks)},
      {"\"\"", "\"\""},
      {"c:\\no\\such\\place 'x y'", "\"c:\\no\\such\\place\" \"x y\""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    // The old text must be replaced every time; even a command line of blanks empties the field.
    SetControlText(form, ID_LOCATION, "before");
    EXPECT_EQ(SetLocationFromCommandLine(form, c.commandLine.c_str()), 0) << c.commandLine;
    EXPECT_EQ(Location(), c.location) << c.commandLine;
  }
}

TEST_F(LocationInputTest, RefusedCommandLineLeavesTheFieldAlone) {
  // Made before the calls, so that it is already there when the first warning comes up.
  DialogCloser warnings("Warning");
  SetControlText(form, ID_LOCATION, "before");
  EXPECT_EQ(SetLocationFromCommandLine(form, "a \"b"), -1);
  // Each long place would fit alone. Quoted, the two take 1102 + 1 + 1102 = 2205 characters, over
  // the limit of 2047, and not even the first may go in.
  const std::string tooMany = std::string(1100, 'a') + " " + std::string(1100, 'b') + " c";
  EXPECT_EQ(SetLocationFromCommandLine(form, tooMany.c_str()), -1);
  EXPECT_EQ(Location(), "before") << "none of a refused command line's places goes in";
  PumpProgramUntil([&] { return warnings.closed() == 2; }, 3000);
  EXPECT_EQ(warnings.closed(), 2);
}

TEST_F(LocationInputTest, DroppedNamesAreAppended) {
  SendMessageA(form, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"C:\\A", "C:\\B"})), 0);
  EXPECT_EQ(Location(), "\"C:\\A\" \"C:\\B\"");
  // A second drop adds to what the first left, with one blank between.
  SendMessageA(form, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"C:\\C"})), 0);
  EXPECT_EQ(Location(), "\"C:\\A\" \"C:\\B\" \"C:\\C\"");
}

TEST_F(LocationInputTest, ADropThatDoesNotFitAddsNone) {
  const std::string before(1800, 'x');
  SetControlText(form, ID_LOCATION, before);
  std::vector<std::string> names;
  // Eight of the names would fit by themselves if short: each of 5 characters costs 8 with its
  // quotes and blank. Seven bring the field to 1856, but the eighth, 233 long, would make it 2092.
  // The seven that came before must then stay out as well.
  for (int i = 0; i < 10; ++i)
    names.push_back("C:\\" + std::string(i == 7 ? 230 : 2, 'n'));
  DialogCloser warnings("Warning");
  SendMessageA(form, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0);
  EXPECT_EQ(Location(), before);
  PumpProgramUntil([&] { return warnings.closed() == 1; }, 3000);
  EXPECT_EQ(warnings.closed(), 1) << "one warning for the whole drop";
}

TEST_F(LocationInputTest, PlacesLongerThanAPathBuffer) {
  // From the command line a long place cannot be normalised and goes in as typed.
  const std::string longPlace = "C:\\" + std::string(600, 'l');
  EXPECT_EQ(SetLocationFromCommandLine(form, longPlace.c_str()), 0);
  EXPECT_EQ(Location(), Quoted(longPlace));
  // A dropped name that would not fit its 260-byte buffer is refused, not cut.
  DialogCloser warnings("Warning");
  SetControlText(form, ID_LOCATION, "");
  // At 303 characters this name would fit the empty field, so it is the name's buffer that refuses
  // it. The short name dropped with it is refused too.
  const std::string longName = "C:\\" + std::string(300, 'n');
  SendMessageA(form, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"C:\\A", longName})), 0);
  EXPECT_EQ(Location(), "");
  PumpProgramUntil([&] { return warnings.closed() == 1; }, 3000);
  EXPECT_EQ(warnings.closed(), 1);
}

TEST_F(LocationInputTest, TheLimitIsTheFieldsLastByte) {
  const std::string before(1800, 'x');
  DialogCloser warnings("Warning");
  // 1800 characters, a blank, two quotes and 244 make 2047, just within the limit; 245 is one too
  // many. Both names are short enough for their own buffer, so only the field's limit decides.
  for (const size_t length : {244u, 245u}) {
    SetControlText(form, ID_LOCATION, before);
    const std::string place(length, 'p');
    SendMessageA(form, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({place})), 0);
    EXPECT_EQ(Location(), length == 244 ? before + " " + Quoted(place) : before) << length;
  }
  EXPECT_EQ(Location().size(), 1800u);
  PumpProgramUntil([&] { return warnings.closed() == 1; }, 3000);
  EXPECT_EQ(warnings.closed(), 1);
}

// A stand-in for the folder browser's window: keeps the last message sent.
struct SentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because the window procedure is a plain function with no way to reach the fixture.
SentMessage LastSent;

// The browser opens at the field's last place that is a folder, or a
// file's folder, rather than at the desktop.
TEST_F(LocationInputTest, TheBrowserStartsAtTheFieldsLastFolder) {
  TempFolder folder;
  const std::string sub = folder.MakeFolder("my src");
  const std::string file = folder.WriteFile("my src\\a.c", "x\n");
  char normalizedSub[kPathBufferSize], normalizedFolder[kPathBufferSize];
  char windows[kPathBufferSize];
  ASSERT_EQ(NormalizeLocation(sub.c_str(), normalizedSub), 0);
  ASSERT_EQ(NormalizeLocation(folder.path().c_str(), normalizedFolder), 0);
  ASSERT_EQ(NormalizeLocation("C:\\windows", windows), 0);
  struct Case {
    std::string field, start;
  };
  // The last usable place wins: a folder followed by a file gives the file's folder. A missing
  // place is passed over for the one before it. With none usable, or with an unclosed quote, the
  // start is empty.
  const Case cases[] = {
      {Quoted(folder.path()), normalizedFolder},
      {Quoted(folder.path()) + " " + Quoted(file), normalizedSub},
      {Quoted(sub) + " " + Quoted(folder.Child("missing")), normalizedSub},
      {"c:\\windows\\win.ini", windows},
      {Quoted(folder.Child("missing")), ""},
      {"", ""},
      {"\"unclosed", ""},
  };
  for (const Case& c : cases) {
    SetControlText(form, ID_LOCATION, c.field);
    // The buffer starts with text in it, so an empty result shows that the function really wrote
    // one.
    char start[MAX_PATH] = "x";
    BrowseStartFolder(form, start);
    EXPECT_EQ(std::string(start), c.start) << c.field;
  }
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The messages a browse callback sends lie at WM_USER and above. The limit keeps those of window
  // creation and the like out of the record.
  if (message >= WM_USER)
    LastSent = {message, wParam, lParam};
  return DefWindowProcA(window, message, wParam, lParam);
}

class BrowseCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KestrineBrowserStandIn";
    RegisterClassA(&windowClass);
    browser = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 200, 100, nullptr,
                              nullptr, windowClass.hInstance, nullptr);
    // Cleared once the window exists, so a message of 0 in a test means that nothing has been
    // sent.
    LastSent = {};
  }
  void TearDown() override {
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(browser);
    UnregisterClassA("KestrineBrowserStandIn", GetModuleHandleA(nullptr));
  }
  HWND browser = nullptr;
};

TEST_F(BrowseCallbackTest, OkIsEnabledOnlyForFoldersOfTheFileSystem) {
  TempFolder folder;
  LPITEMIDLIST real = ILCreateFromPathA(folder.path().c_str());
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(BrowseCallback(browser, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(real), 0), 0);
  EXPECT_EQ(LastSent.message, static_cast<UINT>(BFFM_ENABLEOK));
  // The lParam carries the button's state: 1 enables OK, 0 disables it.
  EXPECT_EQ(LastSent.lParam, 1);
  ILFree(real);

  LPITEMIDLIST computer = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
  // The record still holds the first call's message, so it is the change of lParam from 1 to 0
  // that shows a second one came.
  BrowseCallback(browser, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(computer), 0);
  EXPECT_EQ(LastSent.message, static_cast<UINT>(BFFM_ENABLEOK));
  EXPECT_EQ(LastSent.lParam, 0) << "a virtual folder has no path";
  ILFree(computer);
}

TEST_F(BrowseCallbackTest, StartsAtTheInitialSelectionWhenThereIsOne) {
  // The last argument is the initial selection, and 0 stands for none.
  BrowseCallback(browser, BFFM_INITIALIZED, 0, 0);
  EXPECT_EQ(LastSent.message, 0u) << "no initial selection, nothing selected";
  const char start[] = "C:\\windows";
  BrowseCallback(browser, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(start));
  EXPECT_EQ(LastSent.message, static_cast<UINT>(BFFM_SETSELECTIONA));
  // TRUE tells the browser that lParam is a path and not an item list. The check after it compares
  // pointers: the caller's string is passed on, not a copy.
  EXPECT_EQ(LastSent.wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(LastSent.lParam, reinterpret_cast<LPARAM>(start));
}

}  // namespace
