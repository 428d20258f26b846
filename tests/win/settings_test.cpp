#include "settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "template_form.h"
#include "window_text.h"
#include "resource.h"
#include "test_key.h"

namespace {

using Settings = SettingsInTestKey;

// The settings operations on a freshly created DIALOG_MAIN.
class SettingsOnForm : public Settings {
 protected:
  void SetUp() override {
    Settings::SetUp();
    window_ = CreateMainForm();
    ASSERT_NE(window_.form, nullptr);
    form = window_.form;
  }
  void TearDown() override {
    DestroyMainForm(window_);
    Settings::TearDown();
  }

  bool Checked(int id) const { return IsDlgButtonChecked(form, id) == BST_CHECKED; }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(form, id)) != FALSE; }

  std::vector<std::string> ListItems(int id) const {
    std::vector<std::string> items;
    LRESULT count = SendDlgItemMessageA(form, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[512] = {};
      SendDlgItemMessageA(form, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }

  HWND form = nullptr;

 private:
  MainFormWindow window_{};
};

std::string EntryName(const char* format, int entry) {
  char name[16];
  std::snprintf(name, sizeof name, format, entry);
  return name;
}

TEST_F(SettingsOnForm, FirstRunWithNoKeyCreatesItAndGivesTheDefaults) {
  ASSERT_FALSE(KeyExists(kTestKey));
  std::memset(EditorPathText, 'x', sizeof EditorPathText);
  std::memset(EditorOptionText, 'x', sizeof EditorOptionText);

  ASSERT_EQ(EnsureSettingsKey(), 0);
  EXPECT_TRUE(KeyExists(kTestKey));
  LoadEditorSettings();
  EXPECT_STREQ(EditorPathText, "C:\\Windows\\NotePad.exe");
  EXPECT_STREQ(EditorOptionText, "$F");

  LoadTarget(form);
  LoadStringHistory(form);
  LoadPatternHistory(form);
  LoadMode(form);
  EXPECT_EQ(ControlText(form, ID_LOCATION), "");
  EXPECT_EQ(ControlText(form, ID_FILETYPES), "*.H *.C *.CPP");
  EXPECT_TRUE(ListItems(ID_FILETYPES).empty());
  EXPECT_EQ(ControlText(form, ID_STRINGS), "");
  EXPECT_TRUE(ListItems(ID_STRINGS).empty());
  EXPECT_TRUE(Checked(ID_SUBFOLDERS));
  EXPECT_TRUE(Checked(ID_AND));
  for (int id : {ID_OR, ID_BINARY, ID_MATCH_CASE, ID_MATCH_WIDTH})
    EXPECT_FALSE(Checked(id)) << id;
  EXPECT_TRUE(Enabled(ID_MATCH_CASE));
  EXPECT_TRUE(Enabled(ID_MATCH_WIDTH));
  EXPECT_EQ(ReadModeFromForm(form), MODE_SUBFOLDERS);
}

TEST_F(Settings, TheKeyIsNeverMadeBelowAMissingParent) {
  std::string missingParent = std::string(kTestKey) + "\\Missing";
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

TEST_F(Settings, EditorTextsLoadWholeUpToTheirCapacityAndElseTakeTheDefault) {
  struct Case {
    const char* what;
    const char* name;
    DWORD type;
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
  std::snprintf(EditorPathText, sizeof EditorPathText, "%s", "C:\\\x95\x5C\\ed.exe");
  std::snprintf(EditorOptionText, sizeof EditorOptionText, "%s", "-n$L $F");
  ASSERT_EQ(SaveEditorSettings(), 0);
  auto path = Fetch("EditorPath");
  auto option = Fetch("EditorOption");
  ASSERT_TRUE(path && option);
  EXPECT_EQ(path->type, static_cast<DWORD>(REG_SZ));
  const char storedPath[] = "C:\\\x95\x5C\\ed.exe";
  EXPECT_EQ(path->bytes, std::string(storedPath, sizeof storedPath));
  EXPECT_EQ(option->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(option->bytes, std::string("-n$L $F", 8));
}

TEST_F(SettingsOnForm, SavesFailWhenTheKeyIsMissing) {
  EXPECT_EQ(SaveEditorSettings(), -1);
  EXPECT_EQ(SaveTarget(form), -1);
  EXPECT_EQ(SavePatternHistory(form), -1);
  EXPECT_EQ(SaveStringHistory(form), -1);
  EXPECT_EQ(SaveMode(MODE_ANY), -1);
  EXPECT_FALSE(KeyExists(kTestKey));
}

TEST_F(SettingsOnForm, TargetIsStoredEvenWhenEmptyAndReplacesTheFieldOnlyWhenRead) {
  SetControlText(form, ID_LOCATION, "C:\\kept");
  LoadTarget(form);
  EXPECT_EQ(ControlText(form, ID_LOCATION), "C:\\kept");

  MakeKey(kTestKey);
  SetControlText(form, ID_LOCATION, "");
  ASSERT_EQ(SaveTarget(form), 0);
  EXPECT_EQ(Fetch("Target")->bytes, std::string(1, '\0'));

  // The field's limit is 2047 characters; all of them come back.
  std::string longest = "C:\\" + std::string(2044, 'd');
  SetControlText(form, ID_LOCATION, longest);
  ASSERT_EQ(SaveTarget(form), 0);
  SetControlText(form, ID_LOCATION, "other");
  LoadTarget(form);
  EXPECT_EQ(ControlText(form, ID_LOCATION), longest);
}

TEST_F(SettingsOnForm, HistoriesLoadInStoredOrderUpToTheFirstGap) {
  const char* stored[] = {"zeta", "alpha", "\x95\x5C", "Mid", "beta"};
  for (int n = 0; n < 5; ++n) {
    StoreText(EntryName("Index-%02d", n).c_str(), stored[n]);
    StoreText(EntryName("Pattern-%02d", n).c_str(), std::string("*.") + char('Z' - n));
  }
  StoreText("Index-06", "after the gap");
  StoreText("Pattern-06", "*.GAP");

  LoadStringHistory(form);
  LoadPatternHistory(form);
  EXPECT_EQ(ListItems(ID_STRINGS),
            (std::vector<std::string>{"zeta", "alpha", "\x95\x5C", "Mid", "beta"}));
  EXPECT_EQ(ControlText(form, ID_STRINGS), "zeta");
  EXPECT_EQ(ListItems(ID_FILETYPES), (std::vector<std::string>{"*.Z", "*.Y", "*.X", "*.W", "*.V"}));
  EXPECT_EQ(ControlText(form, ID_FILETYPES), "*.Z");
}

TEST_F(SettingsOnForm, LoadingAHistoryReplacesTheListAndTheField) {
  StoreText("Index-00", "stored");
  SendDlgItemMessageA(form, ID_STRINGS, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>("old"));
  SetControlText(form, ID_STRINGS, "typed");
  LoadStringHistory(form);
  EXPECT_EQ(ListItems(ID_STRINGS), std::vector<std::string>{"stored"});
  EXPECT_EQ(ControlText(form, ID_STRINGS), "stored");

  RemoveTestKey();
  LoadStringHistory(form);
  EXPECT_TRUE(ListItems(ID_STRINGS).empty());
  EXPECT_EQ(ControlText(form, ID_STRINGS), "");
}

TEST_F(SettingsOnForm, AnEntryThatCannotBeReadIsSkippedAndTheRestStillLoad) {
  StoreText("Pattern-00", "*.A");
  StoreText("Pattern-01", std::string(260, 'B'));  // 261 bytes with the NUL
  StoreText("Pattern-02", "*.C");
  LoadPatternHistory(form);
  EXPECT_EQ(ListItems(ID_FILETYPES), (std::vector<std::string>{"*.A", "*.C"}));

  // 128 kanji stored without a NUL fill the whole capacity of a string.
  std::string kanji;
  for (int i = 0; i < 128; ++i)
    kanji += "\x8C\x9F";
  Store("Index-00", REG_SZ, kanji);
  StoreText("Index-01", "kept");
  LoadStringHistory(form);
  EXPECT_EQ(ListItems(ID_STRINGS), std::vector<std::string>{"kept"});
  EXPECT_EQ(ControlText(form, ID_STRINGS), "kept");
}

struct HistoryCase {
  const char* what;
  int control;
  const char* format;
  std::vector<std::string> stored;  // entries 00 on, loaded into the list
  std::string field;
  std::vector<std::string> expected;  // entries 00 on after the save
};

std::vector<std::string> Numbered(const char* prefix, int from, int to) {
  std::vector<std::string> texts;
  for (int n = from; n <= to; ++n)
    texts.push_back(prefix + std::to_string(n));
  return texts;
}

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

TEST_F(SettingsOnForm, SavingAHistoryKeepsAMostRecentlyUsedListWithoutDuplicates) {
  const HistoryCase cases[] = {
      {"a listed text moves to the front",
       ID_FILETYPES,
       "Pattern-%02d",
       {"*.H", "*.C", "*.CPP"},
       "*.C",
       {"*.C", "*.H", "*.CPP"}},
      {"a new text with 20 stored drops the oldest", ID_FILETYPES, "Pattern-%02d",
       Numbered("*.", 0, 19), "*.NEW", Join({"*.NEW"}, Numbered("*.", 0, 18))},
      {"a text listed last with 20 stored", ID_STRINGS, "Index-%02d", Numbered("s", 0, 19), "s19",
       Join({"s19"}, Numbered("s", 0, 18))},
      {"case differs", ID_STRINGS, "Index-%02d", {"ABC"}, "abc", {"abc", "ABC"}},
      {"a prefix differs", ID_STRINGS, "Index-%02d", {"abc"}, "ab", {"ab", "abc"}},
      {"the same Shift-JIS text",
       ID_STRINGS,
       "Index-%02d",
       {"\x95\x5C", "x"},
       "x",
       {"x", "\x95\x5C"}},
      {"an empty field is stored too", ID_STRINGS, "Index-%02d", {"a", "b"}, "", {"", "a", "b"}},
      {"a first save", ID_STRINGS, "Index-%02d", {}, "first", {"first"}},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTestKey();
    MakeKey(kTestKey);
    for (size_t n = 0; n < c.stored.size(); ++n)
      StoreText(EntryName(c.format, static_cast<int>(n)).c_str(), c.stored[n]);
    if (c.control == ID_FILETYPES)
      LoadPatternHistory(form);
    else
      LoadStringHistory(form);
    SetControlText(form, c.control, c.field);

    ASSERT_EQ(c.control == ID_FILETYPES ? SavePatternHistory(form) : SaveStringHistory(form), 0);
    for (int n = 0; n < 21; ++n) {
      auto entry = Fetch(EntryName(c.format, n).c_str());
      if (n < static_cast<int>(c.expected.size())) {
        ASSERT_TRUE(entry) << n;
        EXPECT_EQ(entry->bytes, c.expected[n] + '\0') << n;
      } else {
        EXPECT_FALSE(entry) << n;
      }
    }
  }
}

TEST_F(SettingsOnForm, EntriesAboveTheLastOneWrittenAreLeftAsTheyWere) {
  StoreText("Index-00", "a");
  StoreText("Index-01", "b");
  LoadStringHistory(form);
  StoreText("Index-02", "stored meanwhile");
  StoreText("Index-07", "beyond a gap");
  SetControlText(form, ID_STRINGS, "b");
  ASSERT_EQ(SaveStringHistory(form), 0);
  EXPECT_EQ(Fetch("Index-00")->bytes, std::string("b", 2));
  EXPECT_EQ(Fetch("Index-01")->bytes, std::string("a", 2));
  EXPECT_EQ(Fetch("Index-02")->bytes, std::string("stored meanwhile", 17));
  EXPECT_EQ(Fetch("Index-07")->bytes, std::string("beyond a gap", 13));
}

TEST_F(SettingsOnForm, AListItemTooLongToReadBackIsNotStored) {
  MakeKey(kTestKey);
  std::string longItem(300, 'L');
  for (const char* item : {"first", longItem.c_str(), "last"})
    SendDlgItemMessageA(form, ID_STRINGS, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(item));
  SetControlText(form, ID_STRINGS, "now");
  ASSERT_EQ(SaveStringHistory(form), 0);
  EXPECT_EQ(Fetch("Index-00")->bytes, std::string("now", 4));
  EXPECT_EQ(Fetch("Index-01")->bytes, std::string("first", 6));
  EXPECT_EQ(Fetch("Index-02")->bytes, std::string("last", 5));
  EXPECT_FALSE(Fetch("Index-03"));
}

TEST_F(SettingsOnForm, ModeSetsTheOptionControlsAndReadsBack) {
  struct Case {
    const char* what;
    std::string stored;  // REG_DWORD bytes; empty: no value
    std::vector<int> checked;
    bool caseAndWidthEnabled;
    SearchOptions read;
  } cases[] = {
      {"no value", "", {ID_SUBFOLDERS, ID_AND}, true, MODE_SUBFOLDERS},
      {"binary alone", std::string("\x10\0\0\0", 4), {ID_AND, ID_BINARY}, false, MODE_BINARY},
      {"binary with OR",
       std::string("\x18\0\0\0", 4),
       {ID_OR, ID_BINARY},
       false,
       MODE_BINARY | MODE_ANY},
      {"case and width",
       std::string("\x06\0\0\0", 4),
       {ID_AND, ID_MATCH_CASE, ID_MATCH_WIDTH},
       true,
       MODE_MATCH_CASE | MODE_MATCH_WIDTH},
      {"binary keeps the case and width checks",
       std::string("\x1F\0\0\0", 4),
       {ID_SUBFOLDERS, ID_OR, ID_BINARY, ID_MATCH_CASE, ID_MATCH_WIDTH},
       false,
       31},
      {"unknown bits are ignored",
       std::string("\xE2\xFF\xFF\x7F", 4),
       {ID_AND, ID_MATCH_CASE},
       true,
       MODE_MATCH_CASE},
      {"a short value fills the low byte", std::string("\x08", 1), {ID_OR}, true, MODE_ANY},
      {"a long value is unreadable",
       std::string(8, '\x08'),
       {ID_SUBFOLDERS, ID_AND},
       true,
       MODE_SUBFOLDERS},
  };
  const int options[] = {ID_SUBFOLDERS, ID_AND, ID_OR, ID_BINARY, ID_MATCH_CASE, ID_MATCH_WIDTH};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTestKey();
    if (!c.stored.empty())
      Store("Mode", REG_DWORD, c.stored);
    MainFormWindow fresh = CreateMainForm();  // LoadMode only ever checks
    ASSERT_NE(fresh.form, nullptr);
    LoadMode(fresh.form);
    for (int id : options) {
      bool expected = false;
      for (int on : c.checked)
        expected |= on == id;
      EXPECT_EQ(IsDlgButtonChecked(fresh.form, id) == BST_CHECKED, expected) << id;
    }
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(fresh.form, ID_MATCH_CASE)) != FALSE,
              c.caseAndWidthEnabled);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(fresh.form, ID_MATCH_WIDTH)) != FALSE,
              c.caseAndWidthEnabled);
    EXPECT_EQ(ReadModeFromForm(fresh.form), c.read);
    DestroyMainForm(fresh);
  }
}

TEST_F(Settings, ModeIsStoredAsAFourByteNumber) {
  MakeKey(kTestKey);
  ASSERT_EQ(SaveMode(MODE_SUBFOLDERS | MODE_ANY | MODE_BINARY), 0);
  auto mode = Fetch("Mode");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(mode->bytes, std::string("\x19\0\0\0", 4));
}

}  // namespace
