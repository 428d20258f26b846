/*
 * Checks how the program's settings travel between a real main dialog and values under a test
 * registry key. Tests seed the key with StoreText or Store, run a Load function on the form and
 * look at its controls, or fill the controls, run a Save function and look at the stored bytes.
 * The fixture holds one form for each test. Loading overwrites a history's field, so text meant to
 * be saved has to be set after the load. Saving needs the key to exist already.
 */
#include "form_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resource.h"
#include "template_form.h"
#include "test_key.h"
#include "window_text.h"

namespace {

using Settings = SettingsInTestKey;

// The settings operations on a freshly created DIALOG_MAIN.
class SettingsOnForm : public Settings {
 protected:
  // The base fixture goes first and the form second; TearDown undoes them in reverse order. A null
  // form is a fatal failure, which keeps the test body from running.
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

  // Reads a combo box's list part only, never its edit field. CB_GETLBTEXT is told no buffer size,
  // so items read here must stay below 512 bytes with their NUL.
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

// The format must take exactly one int. Two-digit names such as "Pattern-19" need 11 bytes with
// the NUL, well within the 16.
std::string EntryName(const char* format, int entry) {
  char name[16];
  std::snprintf(name, sizeof name, format, entry);
  return name;
}

TEST_F(SettingsOnForm, FirstRunWithNoKeyGivesTheFormsDefaults) {
  // The whole test rests on starting without a key, so a leftover one stops it here instead of
  // passing for a first run.
  ASSERT_FALSE(KeyExists(kTestKey));
  ASSERT_EQ(EnsureSettingsKey(), 0);
  LoadTarget(form);
  LoadStringHistory(form);
  LoadPatternHistory(form);
  LoadMode(form);
  EXPECT_EQ(ControlText(form, ID_LOCATION), "");
  // The default patterns stand in the field alone; the list stays empty because nothing has been
  // stored yet.
  EXPECT_EQ(ControlText(form, ID_FILETYPES), "*.H *.C *.CPP");
  EXPECT_TRUE(ListItems(ID_FILETYPES).empty());
  EXPECT_EQ(ControlText(form, ID_STRINGS), "");
  EXPECT_TRUE(ListItems(ID_STRINGS).empty());
  EXPECT_TRUE(Checked(ID_SUBFOLDERS));
  EXPECT_TRUE(Checked(ID_AND));
  for (int id : {ID_OR, ID_BINARY, ID_REGEX, ID_MATCH_CASE, ID_MATCH_WIDTH})
    EXPECT_FALSE(Checked(id)) << id;
  EXPECT_TRUE(Enabled(ID_MATCH_CASE));
  EXPECT_TRUE(Enabled(ID_MATCH_WIDTH));
  // AND has no bit of its own: it is the absence of MODE_ANY. With AND and subfolders checked,
  // just the subfolder bit is read back.
  EXPECT_EQ(ReadModeFromForm(form), MODE_SUBFOLDERS);
}

TEST_F(SettingsOnForm, SavesFailWhenTheKeyIsMissing) {
  // A save reports -1 when there is no key and does not create one, as the last check confirms.
  EXPECT_EQ(SaveTarget(form), -1);
  EXPECT_EQ(SavePatternHistory(form), -1);
  EXPECT_EQ(SaveStringHistory(form), -1);
  EXPECT_FALSE(KeyExists(kTestKey));
}

TEST_F(SettingsOnForm, TargetIsStoredEvenWhenEmptyAndReplacesTheFieldOnlyWhenRead) {
  SetControlText(form, ID_LOCATION, "C:\\kept");
  // There is no key yet, so the load finds no value and must leave the typed text in place.
  LoadTarget(form);
  EXPECT_EQ(ControlText(form, ID_LOCATION), "C:\\kept");

  MakeKey(kTestKey);
  SetControlText(form, ID_LOCATION, "");
  ASSERT_EQ(SaveTarget(form), 0);
  // An empty target is a value of one byte, its NUL, which differs from having no value at all.
  EXPECT_EQ(Fetch("Target")->bytes, std::string(1, '\0'));

  // The field's limit is 2047 characters; all of them come back.
  std::string longest = "C:\\" + std::string(2044, 'd');
  // Three characters of "C:\" and 2044 of 'd' make exactly 2047.
  SetControlText(form, ID_LOCATION, longest);
  ASSERT_EQ(SaveTarget(form), 0);
  // Different text goes in first, so the final comparison can pass only if the load really wrote
  // the field.
  SetControlText(form, ID_LOCATION, "other");
  LoadTarget(form);
  EXPECT_EQ(ControlText(form, ID_LOCATION), longest);
}

TEST_F(SettingsOnForm, HistoriesLoadInStoredOrderUpToTheFirstGap) {
  // The order is not alphabetical, so a list that sorted its items would be noticed. The third
  // text is one Shift-JIS character whose second byte equals a backslash.
  const char* stored[] = {"zeta", "alpha", "\x95\x5C", "Mid", "beta"};
  for (int n = 0; n < 5; ++n) {
    StoreText(EntryName("Index-%02d", n).c_str(), stored[n]);
    // The patterns run backwards, from "*.Z" for entry 00 to "*.V" for entry 04, again so that
    // sorting would show.
    StoreText(EntryName("Pattern-%02d", n).c_str(), std::string("*.") + char('Z' - n));
  }
  // Entry 05 is absent, so loading ends there and entry 06 is never reached.
  StoreText("Index-06", "after the gap");
  StoreText("Pattern-06", "*.GAP");

  LoadStringHistory(form);
  LoadPatternHistory(form);
  EXPECT_EQ(ListItems(ID_STRINGS),
            (std::vector<std::string>{"zeta", "alpha", "\x95\x5C", "Mid", "beta"}));
  // Entry 00, the most recent, also becomes the field's text.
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

  // With no key, loading a history empties both the list and the field. LoadTarget differs: it
  // leaves its field as it was.
  RemoveTestKey();
  LoadStringHistory(form);
  EXPECT_TRUE(ListItems(ID_STRINGS).empty());
  EXPECT_EQ(ControlText(form, ID_STRINGS), "");
}

TEST_F(SettingsOnForm, AnEntryThatCannotBeReadIsSkippedAndTheRestStillLoad) {
  StoreText("Pattern-00", "*.A");
  StoreText("Pattern-01", std::string(260, 'B'));  // 261 bytes with the NUL
  StoreText("Pattern-02", "*.C");
  // An unreadable entry is not a gap. Entry 01 is passed over and 02 still loads, whereas a
  // missing 01 would have ended the list after "*.A".
  LoadPatternHistory(form);
  EXPECT_EQ(ListItems(ID_FILETYPES), (std::vector<std::string>{"*.A", "*.C"}));

  // 128 kanji stored without a NUL fill the whole capacity of a string.
  std::string kanji;
  for (int i = 0; i < 128; ++i)
    kanji += "\x8C\x9F";
  Store("Index-00", REG_SZ, kanji);
  StoreText("Index-01", "kept");
  LoadStringHistory(form);
  // The 256 bytes of entry 00 are passed over, so entry 01 becomes the first item and supplies the
  // field's text.
  EXPECT_EQ(ListItems(ID_STRINGS), std::vector<std::string>{"kept"});
  EXPECT_EQ(ControlText(form, ID_STRINGS), "kept");
}

// One save to try. The control decides which load and save functions run, so the format has to
// name that same control's entries.
struct HistoryCase {
  const char* what;
  int control;
  const char* format;
  std::vector<std::string> stored;  // entries 00 on, loaded into the list
  std::string field;
  std::vector<std::string> expected;  // entries 00 on after the save
};

// Both ends are included: from 0 to 19 gives 20 texts. A from above to gives none.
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

// A save writes the field's text as entry 00, then the list's items in order without any equal to
// it, up to 20 entries. With *.0 to *.19 listed, "*.NEW" pushes out *.19; with s0 to s19 listed,
// choosing s19 only moves it, so nothing is lost. Texts are equal only when whole and in the same
// case.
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
    // Entries of the case before would otherwise be counted as this one's. The key is made again
    // at once because a save needs it, even where a case stores nothing beforehand.
    RemoveTestKey();
    MakeKey(kTestKey);
    for (size_t n = 0; n < c.stored.size(); ++n)
      StoreText(EntryName(c.format, static_cast<int>(n)).c_str(), c.stored[n]);
    if (c.control == ID_FILETYPES)
      LoadPatternHistory(form);
    else
      LoadStringHistory(form);
    // This has to follow the load, which puts entry 00 into the field.
    SetControlText(form, c.control, c.field);

    ASSERT_EQ(c.control == ID_FILETYPES ? SavePatternHistory(form) : SaveStringHistory(form), 0);
    // Goes one past the 20 entries a history may hold, so a twenty-first, numbered 20, would be
    // caught.
    for (int n = 0; n < 21; ++n) {
      auto entry = Fetch(EntryName(c.format, n).c_str());
      if (n < static_cast<int>(c.expected.size())) {
        ASSERT_TRUE(entry) << n;
        // Stored bytes include the terminating NUL, hence the one added to the expected text.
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
  // These two entries arrive after the load, so the form's list knows only "a" and "b". The save
  // rewrites 00 and 01 and must neither clear nor renumber what lies above them.
  StoreText("Index-02", "stored meanwhile");
  StoreText("Index-07", "beyond a gap");
  SetControlText(form, ID_STRINGS, "b");
  ASSERT_EQ(SaveStringHistory(form), 0);
  // A length of 2 takes in the literal's own NUL; the lengths below count it in the same way.
  EXPECT_EQ(Fetch("Index-00")->bytes, std::string("b", 2));
  EXPECT_EQ(Fetch("Index-01")->bytes, std::string("a", 2));
  EXPECT_EQ(Fetch("Index-02")->bytes, std::string("stored meanwhile", 17));
  EXPECT_EQ(Fetch("Index-07")->bytes, std::string("beyond a gap", 13));
}

TEST_F(SettingsOnForm, AListItemTooLongToReadBackIsNotStored) {
  MakeKey(kTestKey);
  std::string longItem(300, 'L');
  // The items go straight into the list, because a text of 300 characters could not get there by
  // loading.
  for (const char* item : {"first", longItem.c_str(), "last"})
    SendDlgItemMessageA(form, ID_STRINGS, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(item));
  SetControlText(form, ID_STRINGS, "now");
  ASSERT_EQ(SaveStringHistory(form), 0);
  EXPECT_EQ(Fetch("Index-00")->bytes, std::string("now", 4));
  // The long item uses up no number: "last" follows "first" directly. A hole at 02 would end the
  // next load before "last".
  EXPECT_EQ(Fetch("Index-01")->bytes, std::string("first", 6));
  EXPECT_EQ(Fetch("Index-02")->bytes, std::string("last", 5));
  EXPECT_FALSE(Fetch("Index-03"));
}

// The stored number is a set of bits: 1 subfolders, 2 case, 4 width, 8 OR, 0x10 binary and 0x20
// regular expressions. So 0x29 is 0x20 + 8 + 1, and in 0x7FFFFFC2 only the 2 counts among the
// known bits. Binary greys out case and width without unchecking them, which is why 0x1F reads
// back as 31. Type and size must both fit: four bytes stored as REG_BINARY are refused although
// the size is right.
TEST_F(SettingsOnForm, ModeSetsTheOptionControlsAndReadsBack) {
  const std::vector<int> firstRun = {ID_SUBFOLDERS, ID_AND};
  struct Case {
    const char* what;
    DWORD type;          // REG_NONE: no value
    std::string stored;  // bytes
    std::vector<int> checked;
    bool caseAndWidthEnabled;
    SearchOptions read;
  } cases[] = {
      {"no value", REG_NONE, "", firstRun, true, MODE_SUBFOLDERS},
      {"binary alone",
       REG_DWORD,
       std::string("\x10\0\0\0", 4),
       {ID_AND, ID_BINARY},
       false,
       MODE_BINARY},
      {"binary with OR",
       REG_DWORD,
       std::string("\x18\0\0\0", 4),
       {ID_OR, ID_BINARY},
       false,
       MODE_BINARY | MODE_ANY},
      {"case and width",
       REG_DWORD,
       std::string("\x06\0\0\0", 4),
       {ID_AND, ID_MATCH_CASE, ID_MATCH_WIDTH},
       true,
       MODE_MATCH_CASE | MODE_MATCH_WIDTH},
      {"binary keeps the case and width checks",
       REG_DWORD,
       std::string("\x1F\0\0\0", 4),
       {ID_SUBFOLDERS, ID_OR, ID_BINARY, ID_MATCH_CASE, ID_MATCH_WIDTH},
       false,
       31},
      {"regular expressions with OR",
       REG_DWORD,
       std::string("\x29\0\0\0", 4),
       {ID_SUBFOLDERS, ID_OR, ID_REGEX},
       true,
       MODE_SUBFOLDERS | MODE_ANY | MODE_REGEX},
      {"unknown bits are ignored",
       REG_DWORD,
       std::string("\xC2\xFF\xFF\x7F", 4),
       {ID_AND, ID_MATCH_CASE},
       true,
       MODE_MATCH_CASE},
      // Values of a shape the program never wrote are ignored as if missing.
      {"a short value", REG_DWORD, std::string("\x08", 1), firstRun, true, MODE_SUBFOLDERS},
      {"a long value", REG_DWORD, std::string(8, '\x08'), firstRun, true, MODE_SUBFOLDERS},
      {"a text \"1\"", REG_SZ, std::string("1\0", 2), firstRun, true, MODE_SUBFOLDERS},
      {"one byte 1F", REG_BINARY, "\x1F", firstRun, true, MODE_SUBFOLDERS},
      {"no bytes", REG_BINARY, "", firstRun, true, MODE_SUBFOLDERS},
      {"four bytes, not as a number", REG_BINARY, std::string("\x10\0\0\0", 4), firstRun, true,
       MODE_SUBFOLDERS},
  };
  // Every option is looked at, including those a case leaves out, so a control checked by mistake
  // fails too.
  const int options[] = {ID_SUBFOLDERS, ID_AND,        ID_OR,         ID_BINARY,
                         ID_REGEX,      ID_MATCH_CASE, ID_MATCH_WIDTH};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTestKey();
    // REG_NONE is only a marker here: nothing is stored and the key stays missing.
    if (c.type != REG_NONE)
      Store("Mode", c.type, c.stored);
    // Checks left by an earlier case would survive on a shared form and be taken for this case's
    // result.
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
    // Reading the controls gives the stored options back, less any bits the form has no control
    // for.
    EXPECT_EQ(ReadModeFromForm(fresh.form), c.read);
    DestroyMainForm(fresh);
  }
}

}  // namespace
