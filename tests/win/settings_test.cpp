/*
 * Checks how the settings go to and from the registry by calling the load and save functions
 * against a key of the tests' own. The fixture removes that key and points the settings at it
 * before each test, so a test starts with no key and must make one before a save can succeed.
 * Store and Fetch handle the raw values without the code under test. The loaded texts and
 * DetectEncodings are globals that outlive a test, so a test sets them to a wrong value before it
 * trusts a load.
 */
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "test_key.h"

namespace {

using Settings = SettingsInTestKey;

TEST_F(Settings, FirstRunWithNoKeyCreatesItAndGivesTheDefaults) {
  ASSERT_FALSE(KeyExists(kTestKey));
  // Filled to the last byte with no NUL, so the defaults found below can only have been written by
  // the load.
  std::memset(EditorPathText, 'x', sizeof EditorPathText);
  std::memset(EditorOptionText, 'x', sizeof EditorOptionText);

  ASSERT_EQ(EnsureSettingsKey(), 0);
  EXPECT_TRUE(KeyExists(kTestKey));
  LoadEditorSettings();
  EXPECT_STREQ(EditorPathText, "C:\\Windows\\NotePad.exe");
  EXPECT_STREQ(EditorOptionText, "$F");

  char target[kLocationTextSize];
  EXPECT_FALSE(LoadTarget(target));
  for (const History* history : {&kPatternHistory, &kStringHistory}) {
    // The count starts at -1, so a count of 0 shows that LoadHistory set it even with nothing
    // stored.
    HistoryList list{-1, {}};
    LoadHistory(*history, &list);
    EXPECT_EQ(list.count, 0) << history->nameFormat;
  }
  EXPECT_EQ(LoadMode(), MODE_SUBFOLDERS);
  DetectEncodings = false;
  LoadEncodings();
  EXPECT_TRUE(DetectEncodings);
  WindowRect rect{};
  EXPECT_FALSE(LoadWindowRect(&rect));
}

TEST_F(Settings, TheKeyIsNeverMadeBelowAMissingParent) {
  std::string missingParent = std::string(kTestKey) + "\\Missing";
  // Naming a key below a missing parent succeeds; only EnsureSettingsKey, which has to make the
  // key, reports the failure.
  ASSERT_EQ(SetSettingsKey(missingParent.c_str(), "Child"), 0);
  EXPECT_EQ(EnsureSettingsKey(), -1);
  EXPECT_FALSE(KeyExists(kTestKey));
}

TEST_F(Settings, AKeyPathTooLongForItsBufferIsRefused) {
  std::string longName(300, 'k');
  EXPECT_EQ(SetSettingsKey("Software", longName.c_str()), -1);
  // The key in use stays the test key.
  ASSERT_EQ(EnsureSettingsKey(), 0);
  EXPECT_TRUE(KeyExists(kTestKey));
}

// The limits count the NUL: 259 characters make 260 bytes and load, while 260 make 261 and give
// the default. 260 bytes without a NUL leave no room to add one, so they give the default too, but
// a short text without its NUL still loads. For the option the limit is 31 characters and the NUL.
TEST_F(Settings, EditorTextsLoadWholeUpToTheirCapacityAndElseTakeTheDefault) {
  struct Case {
    const char* what;
    const char* name;
    DWORD type;
    // A std::string keeps its length, so a NUL added to it is stored as one more byte, and a text
    // given as a plain literal is stored without one.
    std::string stored;  // bytes as stored
    std::string loaded;
  } cases[] = {
      {"259 characters and the NUL", "EditorPath", REG_SZ, std::string(259, 'p') + '\0',
       std::string(259, 'p')},
      {"260 characters", "EditorPath", REG_SZ, std::string(260, 'p') + '\0',
       "C:\\Windows\\NotePad.exe"},
      {"260 bytes without a NUL", "EditorPath", REG_BINARY, std::string(260, 'p'),
       "C:\\Windows\\NotePad.exe"},
      {"a text without its NUL", "EditorPath", REG_BINARY, "D:\\ed.exe", "D:\\ed.exe"},
      {"Shift-JIS with a trail byte 0x5C", "EditorPath", REG_SZ, "C:\\\x95\x5C\\e.exe",
       "C:\\\x95\x5C\\e.exe"},
      {"31 characters and the NUL", "EditorOption", REG_SZ, std::string(31, 'o') + '\0',
       std::string(31, 'o')},
      {"32 characters", "EditorOption", REG_SZ, std::string(32, 'o') + '\0', "$F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the value of the case before; Store makes the key again.
    RemoveTestKey();
    Store(c.name, c.type, c.stored);
    std::memset(EditorPathText, 'x', sizeof EditorPathText);
    std::memset(EditorOptionText, 'x', sizeof EditorOptionText);
    LoadEditorSettings();
    const char* loaded = std::strcmp(c.name, "EditorPath") == 0 ? EditorPathText : EditorOptionText;
    EXPECT_EQ(std::string(loaded), c.loaded);
  }
}

TEST_F(Settings, EditorSettingsAreStoredAsTextsWithTheirNul) {
  MakeKey(kTestKey);
  // The second byte of the character 95 5C equals a backslash, so code that treated it as a
  // separator would damage this path.
  std::snprintf(EditorPathText, sizeof EditorPathText, "%s", "C:\\\x95\x5C\\ed.exe");
  std::snprintf(EditorOptionText, sizeof EditorOptionText, "%s", "-n$L $F");
  ASSERT_EQ(SaveEditorSettings(), 0);
  auto path = Fetch("EditorPath");
  auto option = Fetch("EditorOption");
  ASSERT_TRUE(path && option);
  EXPECT_EQ(path->type, static_cast<DWORD>(REG_SZ));
  // As an array its sizeof counts the NUL: 12 bytes of path and 1 more, 13 in all.
  const char storedPath[] = "C:\\\x95\x5C\\ed.exe";
  EXPECT_EQ(path->bytes, std::string(storedPath, sizeof storedPath));
  EXPECT_EQ(option->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(option->bytes, std::string("-n$L $F", 8));
}

// SetUp leaves no key behind, and a save must neither make one nor report success.
TEST_F(Settings, SavesFailWhenTheKeyIsMissing) {
  EXPECT_EQ(SaveEditorSettings(), -1);
  EXPECT_EQ(SaveTarget("C:\\"), -1);
  const char* const listed[] = {"*.C"};
  EXPECT_EQ(SaveHistory(kPatternHistory, "*.H", listed, 1), -1);
  EXPECT_EQ(SaveHistory(kStringHistory, "x", listed, 1), -1);
  EXPECT_EQ(SaveMode(MODE_ANY), -1);
  EXPECT_EQ(SaveEncodings(), -1);
  EXPECT_EQ(SaveWindowRect(WindowRect{0, 0, 900, 700}), -1);
  EXPECT_FALSE(KeyExists(kTestKey));
}

// Stored by hand, or by another program: read as numbers, their bytes would
// turn on binary search or turn off the subfolders and the detection.
TEST_F(Settings, NumbersOfAnotherTypeOrSizeAreIgnoredAsIfMissing) {
  const struct {
    const char* what;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {"a text \"1\"", REG_SZ, std::string("1\0", 2)},
      {"a text \"0\"", REG_SZ, std::string("0\0", 2)},
      {"one byte 1F", REG_BINARY, "\x1F"},
      {"one byte 00", REG_BINARY, std::string(1, '\0')},
      {"no bytes", REG_BINARY, ""},
      {"four bytes, not as a number", REG_BINARY, std::string(4, '\0')},
      {"a number of one byte", REG_DWORD, "\x10"},
      {"a number of no bytes", REG_DWORD, ""},
      {"a number of eight bytes", REG_DWORD, std::string(8, '\0')},
      {"a big-endian number", REG_DWORD_BIG_ENDIAN, std::string(4, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTestKey();
    // The same bytes go under both names, so each case must leave both settings at their defaults.
    Store("Mode", c.type, c.bytes);
    Store("Encodings", c.type, c.bytes);
    EXPECT_EQ(LoadMode(), MODE_SUBFOLDERS);
    DetectEncodings = false;
    LoadEncodings();
    EXPECT_TRUE(DetectEncodings);
  }

  // As today's program writes them, they still load.
  RemoveTestKey();
  // The length is given because a plain literal would end at its first NUL. The low byte comes
  // first: 1E is 2 + 4 + 8 + 16, with the subfolders bit, 1, left off, so the result differs from
  // the default.
  Store("Mode", REG_DWORD, std::string("\x1E\0\0\0", 4));
  Store("Encodings", REG_DWORD, std::string(4, '\0'));
  EXPECT_EQ(LoadMode(), MODE_MATCH_CASE | MODE_MATCH_WIDTH | MODE_ANY | MODE_BINARY);
  DetectEncodings = true;
  LoadEncodings();
  EXPECT_FALSE(DetectEncodings);
  // Turned on again for the tests that run later in this process.
  DetectEncodings = true;
}

TEST_F(Settings, ModeIsStoredAsAFourByteNumber) {
  MakeKey(kTestKey);
  ASSERT_EQ(SaveMode(MODE_SUBFOLDERS | MODE_ANY | MODE_BINARY), 0);
  auto mode = Fetch("Mode");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->type, static_cast<DWORD>(REG_DWORD));
  // 1 + 8 + 16 is 25, hex 19, in the lowest and so the first byte.
  EXPECT_EQ(mode->bytes, std::string("\x19\0\0\0", 4));
}

}  // namespace
