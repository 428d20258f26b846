// The rules of the stored settings, over a store in memory.

#include "stored_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "memory_store.h"
#include "store_contract.h"

namespace {

// The path that SetUp joins from parent and child. Tests use it to reach into the store directly,
// past the functions under test.
constexpr char kKey[] = "Software\\Kestrine";

// Each test gets a new store with an existing, empty key. EditorPathText, EditorOptionText and
// DetectEncodings live outside the fixture and keep their values from one test to the next, so a
// test has to set them before it relies on them.
class StoredSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // This step sets the path and the store but makes no key; EnsureSettingsKey does that. A
    // failed ASSERT here keeps the test body from running.
    ASSERT_EQ(SetSettingsKey(&key, &store, "Software", "Kestrine"), 0);
    ASSERT_EQ(EnsureSettingsKey(key), 0);
  }

  // The stored bytes end in a NUL that text does not carry: the 12 characters of "beyond a gap"
  // are fetched back as 13 bytes.
  void StoreText(const std::string& name, const std::string& text) {
    store.StoreText(kKey, name, text);
  }
  // Returns the raw bytes, with the closing NUL of a text. Expected values therefore need an
  // explicit length, as in std::string("-n$L $F", 8); without it the string would end before the
  // NUL.
  std::string Fetched(const std::string& name) const {
    auto value = store.Fetch(kKey, name);
    return value ? value->bytes : "<none>";
  }

  // Gives the loaded items as plain strings without their NUL, unlike StoredEntries, which returns
  // the bytes as stored.
  std::vector<std::string> Loaded(const History& history) {
    HistoryList list;
    LoadHistory(key, history, &list);
    return std::vector<std::string>(list.items, list.items + list.count);
  }

  int Save(const History& history, const std::string& current,
           const std::vector<std::string>& listed) {
    // The pointers borrow from listed, which outlives the call. With nothing listed, data() may be
    // null and the count is 0.
    std::vector<const char*> items;
    for (const std::string& item : listed)
      items.push_back(item.c_str());
    return SaveHistory(key, history, current.c_str(), items.data(), static_cast<int>(items.size()));
  }

  // The entries from 00 on, up to the first missing one.
  std::vector<std::string> StoredEntries(const History& history) const {
    // Reads the store without LoadHistory, so a save can be checked apart from the loader. An
    // entry beyond a gap does not show up here and has to be fetched by name.
    std::vector<std::string> entries;
    for (int n = 0; n < kHistoryEntries; ++n) {
      auto value = store.Fetch(kKey, EntryName(history, n));
      if (!value)
        break;
      entries.push_back(value->bytes);
    }
    return entries;
  }

  // Number 7 of kStringHistory gives "Index-07". A name of more than 15 characters would be cut by
  // snprintf and point to another value.
  static std::string EntryName(const History& history, int n) {
    char name[16];
    std::snprintf(name, sizeof name, history.nameFormat, n);
    return name;
  }

  MemoryStore store;
  // Refers to the store handed over in SetUp, so the functions under test need just the key.
  SettingsKey key{};
};

// Both ends are included: Numbered("s", 0, 19) gives the 20 texts s0 to s19.
std::vector<std::string> Numbered(const char* prefix, int from, int to) {
  std::vector<std::string> texts;
  for (int n = from; n <= to; ++n)
    texts.push_back(prefix + std::to_string(n));
  return texts;
}

// Turns expected texts into the form in which StoredEntries returns them. A std::string counts the
// added NUL as a character, so a text stored without its NUL compares as different.
std::vector<std::string> WithNuls(std::vector<std::string> texts) {
  for (std::string& text : texts)
    text += '\0';
  return texts;
}

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Tests the store in memory itself, because the other tests draw their failures from it. EnsureKey
// makes the last part of a path and no missing parent, and the error value is read right after the
// call that set it.
TEST(MemoryStoreContract, FailuresTellTheStepAndTheErrorLikeTheRegistry) {
  MemoryStore store;
  EXPECT_EQ(store.EnsureKey("Software\\Missing", "Child"), kEnsureOpenParentFailed);
  EXPECT_EQ(GetLastErrorValue(), kErrorFileNotFound);
  EXPECT_FALSE(store.KeyExists("Software\\Missing\\Child"));
  ASSERT_EQ(store.EnsureKey("Software", "K"), kStoreOk);

  // Seven characters and the NUL make eight bytes.
  store.StoreText("Software\\K", "Eight", "1234567");
  ExpectReadContract(store, "Software\\K", "Software\\Nothing");
  // A write must not bring a missing key into being. The saves that are expected to return -1
  // after RemoveKey depend on this.
  EXPECT_EQ(store.WriteSetting("Software\\Nothing", "V", kSettingText, "x", 2), kSettingOpenFailed);
  EXPECT_FALSE(store.KeyExists("Software\\Nothing"));
}

TEST_F(StoredSettings, TheKeyIsMadeOnlyBelowAnExistingParentAndOnlyWhenItsPathFits) {
  SettingsKey other{};
  // Naming a key below a missing parent succeeds, since the parent matters first when the key is
  // made.
  ASSERT_EQ(SetSettingsKey(&other, &store, "Software\\Missing", "Child"), 0);
  EXPECT_EQ(EnsureSettingsKey(other), -1);
  EXPECT_FALSE(store.KeyExists("Software\\Missing"));

  // The joined path would have 309 characters. It is refused as a whole, and other keeps the path
  // from the call before instead of a cut one.
  EXPECT_EQ(SetSettingsKey(&other, &store, "Software", std::string(300, 'k').c_str()), -1);
  EXPECT_STREQ(other.path, "Software\\Missing\\Child") << "the key in use stays";
}

// The capacities include the NUL: 260 bytes for the path and 32 for the option. A text of 260
// characters is replaced by the default, not shortened, and so are 260 bytes without a NUL, which
// leave no room to add one. The shorter "D:\ed.exe" without a NUL has that room and loads.
TEST_F(StoredSettings, EditorTextsLoadWholeUpToTheirCapacityAndElseTakeTheDefault) {
  struct Case {
    const char* what;
    const char* name;
    uint32_t type;
    // The Shift-JIS row gives its length, 11 bytes. Its byte 0x5C is the second half of a
    // character, though it has the value of a backslash.
    std::string stored;  // bytes as stored; empty: no value
    std::string loaded;
  } cases[] = {
      {"nothing stored", "EditorPath", kSettingText, "", "C:\\Windows\\NotePad.exe"},
      {"259 characters and the NUL", "EditorPath", kSettingText, std::string(259, 'p') + '\0',
       std::string(259, 'p')},
      {"260 characters", "EditorPath", kSettingText, std::string(260, 'p') + '\0',
       "C:\\Windows\\NotePad.exe"},
      {"260 bytes without a NUL", "EditorPath", 3, std::string(260, 'p'),
       "C:\\Windows\\NotePad.exe"},
      {"a text without its NUL", "EditorPath", 3, "D:\\ed.exe", "D:\\ed.exe"},
      {"Shift-JIS with a trail byte 0x5C", "EditorPath", kSettingText,
       std::string("C:\\\x95\x5C\\e.exe", 11), "C:\\\x95\x5C\\e.exe"},
      {"nothing stored", "EditorOption", kSettingText, "", "$F"},
      {"31 characters and the NUL", "EditorOption", kSettingText, std::string(31, 'o') + '\0',
       std::string(31, 'o')},
      {"32 characters", "EditorOption", kSettingText, std::string(32, 'o') + '\0', "$F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.what);
    // Clears the value of the row before. store.Store works without the key being made again,
    // while the save functions need EnsureSettingsKey first. A row with nothing stored thus also
    // covers a missing key.
    store.RemoveKey(kKey);
    if (!c.stored.empty())
      store.Store(kKey, c.name, c.type, c.stored);
    // Leaves no NUL in either buffer, so neither an old text nor a chance zero can pass for a
    // loaded one: the load has to write the text and its end.
    std::memset(EditorPathText, 'x', sizeof EditorPathText);
    std::memset(EditorOptionText, 'x', sizeof EditorOptionText);
    LoadEditorSettings(key);
    const char* loaded = std::strcmp(c.name, "EditorPath") == 0 ? EditorPathText : EditorOptionText;
    EXPECT_EQ(std::string(loaded), c.loaded);
  }
}

TEST_F(StoredSettings, EditorSettingsAreStoredAsTextsWithTheirNulPathFirst) {
  // Twelve bytes, one of them the trail byte 0x5C; with the NUL, 13 are expected in the store.
  std::snprintf(EditorPathText, sizeof EditorPathText, "%s", "C:\\\x95\x5C\\ed.exe");
  std::snprintf(EditorOptionText, sizeof EditorOptionText, "%s", "-n$L $F");
  ASSERT_EQ(SaveEditorSettings(key), 0);
  EXPECT_EQ(store.Fetch(kKey, "EditorPath")->type, kSettingText);
  EXPECT_EQ(Fetched("EditorPath"), std::string("C:\\\x95\x5C\\ed.exe", 13));
  EXPECT_EQ(Fetched("EditorOption"), std::string("-n$L $F", 8));

  // A save does not make up for a missing key; it reports -1.
  store.RemoveKey(kKey);
  EXPECT_EQ(SaveEditorSettings(key), -1);
}

TEST_F(StoredSettings, TargetIsStoredEvenWhenEmptyAndLoadsOnlyWhenWhole) {
  char target[kLocationTextSize];
  EXPECT_FALSE(LoadTarget(key, target));
  ASSERT_EQ(SaveTarget(key, ""), 0);
  EXPECT_EQ(Fetched("Target"), std::string(1, '\0'));

  // 3 + 2044 characters and the NUL make 2048 bytes, the most that loads.
  const std::string longest = "C:\\" + std::string(2044, 'd');
  ASSERT_EQ(SaveTarget(key, longest.c_str()), 0);
  ASSERT_TRUE(LoadTarget(key, target));
  EXPECT_EQ(std::string(target), longest);

  // Goes past SaveTarget straight to the store, to show that the loader refuses an overlong text
  // by itself instead of cutting it.
  StoreText("Target", longest + "x");  // 2049 bytes with the NUL
  EXPECT_FALSE(LoadTarget(key, target));
  store.RemoveKey(kKey);
  EXPECT_EQ(SaveTarget(key, "C:\\"), -1);
}

TEST_F(StoredSettings, HistoriesLoadInStoredOrderUpToTheFirstMissingNumber) {
  const std::vector<std::string> stored = {"zeta", "alpha", "\x95\x5C", "Mid", "beta"};
  // Fills 00 to 04 of both histories. The texts are not in alphabetical order, so a loader that
  // sorted them would be noticed.
  for (int n = 0; n < 5; ++n) {
    StoreText(EntryName(kStringHistory, n), stored[n]);
    StoreText(EntryName(kPatternHistory, n), std::string("*.") + char('Z' - n));
  }
  // Number 05 is missing, so the loader must stop there and not reach 06.
  StoreText("Index-06", "after the gap");
  StoreText("Pattern-06", "*.GAP");
  EXPECT_EQ(Loaded(kStringHistory), stored);
  EXPECT_EQ(Loaded(kPatternHistory), (std::vector<std::string>{"*.Z", "*.Y", "*.X", "*.W", "*.V"}));

  // Overwrites 00 to 04, closes the gap at 05 and runs on to 24. With no gap left, only the limit
  // ends the list, after s19.
  for (int n = 0; n < 25; ++n)
    StoreText(EntryName(kStringHistory, n), "s" + std::to_string(n));
  EXPECT_EQ(Loaded(kStringHistory), Numbered("s", 0, 19)) << "at most 20";
}

// Unlike a missing number, an entry that exists but does not fit does not end the list. The string
// history holds 256 bytes an item and the pattern history 260, each with the NUL.
TEST_F(StoredSettings, AnEntryThatCannotBeReadIsSkippedAndTheRestStillLoad) {
  struct Case {
    const char* what;
    const History& history;
    std::string unreadable;  // stored as entry 01
    uint32_t type;
  } cases[] = {
      // 128 kanji fill the 256 bytes and leave no room for the NUL.
      {"the capacity filled without a NUL", kStringHistory, std::string(128 * 2, '\x88'), 3},
      {"one byte over the capacity", kStringHistory, std::string(256, 's') + '\0', kSettingText},
      {"a file type over the capacity", kPatternHistory, std::string(260, 'P') + '\0',
       kSettingText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.RemoveKey(kKey);
    StoreText(EntryName(c.history, 0), "first");
    store.Store(kKey, EntryName(c.history, 1), c.type, c.unreadable);
    StoreText(EntryName(c.history, 2), "third");
    EXPECT_EQ(Loaded(c.history), (std::vector<std::string>{"first", "third"}));

    // Entry 01 is still unreadable, so now the first two are skipped and the third leads the list.
    store.Store(kKey, EntryName(c.history, 0), c.type, c.unreadable);
    EXPECT_EQ(Loaded(c.history), (std::vector<std::string>{"third"}));
    // An empty list, as when no entry can be read, makes the field fall back to the default of its
    // history.
    EXPECT_STREQ(HistoryFieldText(c.history, HistoryList{0, {}}), c.history.emptyFieldText);
  }
}

TEST_F(StoredSettings, AStoredDuplicateIsListedOnce) {
  // Left behind when an unreadable entry was skipped and the shorter list
  // stored again over it.
  for (const char* text : {"a", "b", "b"})
    StoreText(EntryName(kStringHistory, static_cast<int>(StoredEntries(kStringHistory).size())),
              text);
  // StoredEntries grows by one with each text, so the three stand at 00, 01 and 02. The load drops
  // the repeated b at 02.
  EXPECT_EQ(Loaded(kStringHistory), (std::vector<std::string>{"a", "b"}));
}

// Entry 00 is the most recent. With no entries the two histories differ: patterns have a default
// text, while the search string starts out empty.
TEST_F(StoredSettings, TheFieldShowsTheMostRecentEntryOrItsDefault) {
  HistoryList list;
  LoadHistory(key, kPatternHistory, &list);
  EXPECT_STREQ(HistoryFieldText(kPatternHistory, list), "*.H *.C *.CPP");
  LoadHistory(key, kStringHistory, &list);
  EXPECT_STREQ(HistoryFieldText(kStringHistory, list), "");
  StoreText("Index-00", "recent");
  StoreText("Index-01", "older");
  LoadHistory(key, kStringHistory, &list);
  EXPECT_STREQ(HistoryFieldText(kStringHistory, list), "recent");
}

// The current text goes to 00, the listed ones follow in their order, and an exact match of the
// current text is left out. Case counts, so "abc" does not replace "ABC", and a prefix is no match
// either.
TEST_F(StoredSettings, SavingKeepsAMostRecentlyUsedListWithoutDuplicates) {
  struct Case {
    const char* what;
    const History& history;
    // With 20 listed, a new text pushes out the last, *.19. If the current text is already listed,
    // as s19 is, nothing is lost: it moves to the front and s0 to s18 follow. A listed item of 256
    // characters needs 257 bytes and is dropped without failing the save, while one of 255 just
    // fits.
    std::vector<std::string> listed;
    std::string current;
    std::vector<std::string> stored;  // entries 00 on after the save
  } cases[] = {
      {"a listed text moves to the front",
       kPatternHistory,
       {"*.H", "*.C", "*.CPP"},
       "*.C",
       {"*.C", "*.H", "*.CPP"}},
      {"a new text with 20 listed drops the oldest", kPatternHistory, Numbered("*.", 0, 19),
       "*.NEW", Join({"*.NEW"}, Numbered("*.", 0, 18))},
      {"a text listed last with 20 listed", kStringHistory, Numbered("s", 0, 19), "s19",
       Join({"s19"}, Numbered("s", 0, 18))},
      {"case differs", kStringHistory, {"ABC"}, "abc", {"abc", "ABC"}},
      {"a prefix differs", kStringHistory, {"abc"}, "ab", {"ab", "abc"}},
      {"the same Shift-JIS text", kStringHistory, {"\x95\x5C", "x"}, "x", {"x", "\x95\x5C"}},
      {"an empty field is stored too", kStringHistory, {"a", "b"}, "", {"", "a", "b"}},
      {"a first save", kStringHistory, {}, "first", {"first"}},
      {"items too long to be read back are left out",
       kStringHistory,
       {"first", std::string(256, 'L'), "last"},
       "now",
       {"now", "first", "last"}},
      {"the longest item that fits is kept",
       kStringHistory,
       {std::string(255, 'L')},
       "now",
       {"now", std::string(255, 'L')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.RemoveKey(kKey);
    // RemoveKey took the key away, and SaveHistory would fail without it.
    ASSERT_EQ(EnsureSettingsKey(key), 0);
    ASSERT_EQ(Save(c.history, c.current, c.listed), 0);
    EXPECT_EQ(StoredEntries(c.history), WithNuls(c.stored));
    // Looks one past the expected end. For a full history that is number 20, where a 21st entry
    // would stand and where StoredEntries does not look.
    EXPECT_FALSE(store.Fetch(kKey, EntryName(c.history, static_cast<int>(c.stored.size()))));
  }
}

// A save writes its own entries and deletes none. Here it writes 00 and 01, so the text at 02 now
// follows directly and becomes part of the list.
TEST_F(StoredSettings, EntriesAboveTheLastOneWrittenAreLeftAsTheyWere) {
  StoreText("Index-02", "stored meanwhile");
  StoreText("Index-07", "beyond a gap");
  ASSERT_EQ(Save(kStringHistory, "b", {"a", "b"}), 0);
  EXPECT_EQ(StoredEntries(kStringHistory), WithNuls({"b", "a", "stored meanwhile"}));
  EXPECT_EQ(Fetched("Index-07"), std::string("beyond a gap", 13));
}

TEST_F(StoredSettings, ASaveThatCannotBeCompletedFails) {
  // The current text is treated more strictly than a listed one: too long, it fails the whole
  // save. The length has to be checked before the first write, since not even the listed "a" may
  // be stored.
  EXPECT_EQ(Save(kStringHistory, std::string(256, 'c'), {"a"}), -1) << "a text too long";
  EXPECT_EQ(Fetched("Index-00"), "<none>") << "nothing is stored for it";
  // 259 characters and the NUL fill the 260 bytes of a pattern, more than a search string may
  // have.
  EXPECT_EQ(Save(kPatternHistory, std::string(259, 'C'), {}), 0) << "the longest that fits";

  store.RemoveKey(kKey);
  EXPECT_EQ(Save(kStringHistory, "x", {"a"}), -1);
  EXPECT_EQ(SaveMode(key, MODE_ANY), -1);
}

// A stored value: its type and bytes.
struct StoredValue {
  uint32_t type;
  std::string bytes;
};

// Takes bytes of any length, so that a row can also build a number of the wrong size.
StoredValue Number(const std::string& bytes) { return {kSettingNumber, bytes}; }

// The low byte comes first: "\xC2\xFF\xFF\x7F" is 0x7FFFFFC2, and of it the six known bits, 0x3F,
// keep 0x02, which is MODE_MATCH_CASE. A stored 0 is a valid choice of no options and differs from
// no value, which gives MODE_SUBFOLDERS.
TEST_F(StoredSettings, ModeLoadsItsKnownBitsAndStoresFourBytes) {
  struct Case {
    const char* what;
    std::optional<StoredValue> stored;  // none: no value
    SearchOptions loaded;
  } cases[] = {
      {"no value", std::nullopt, MODE_SUBFOLDERS},
      {"binary alone", Number(std::string("\x10\0\0\0", 4)), MODE_BINARY},
      {"binary with OR", Number(std::string("\x18\0\0\0", 4)), MODE_BINARY | MODE_ANY},
      {"every bit before regular expressions", Number(std::string("\x1F\0\0\0", 4)), 31},
      {"regular expressions", Number(std::string("\x21\0\0\0", 4)), MODE_SUBFOLDERS | MODE_REGEX},
      {"every bit", Number(std::string("\x3F\0\0\0", 4)), 63},
      {"none", Number(std::string(4, '\0')), 0},
      {"unknown bits are ignored", Number(std::string("\xC2\xFF\xFF\x7F", 4)), MODE_MATCH_CASE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.RemoveKey(kKey);
    if (c.stored)
      store.Store(kKey, "Mode", c.stored->type, c.stored->bytes);
    EXPECT_EQ(LoadMode(key), c.loaded);
  }

  ASSERT_EQ(EnsureSettingsKey(key), 0);
  ASSERT_EQ(SaveMode(key, MODE_SUBFOLDERS | MODE_ANY | MODE_BINARY), 0);
  EXPECT_EQ(store.Fetch(kKey, "Mode")->type, kSettingNumber);
  // 0x19 is 0x01 for subfolders, 0x08 for any and 0x10 for binary.
  EXPECT_EQ(Fetched("Mode"), std::string("\x19\0\0\0", 4));
  ASSERT_EQ(SaveMode(key, MODE_REGEX | MODE_ANY), 0);
  // The second save replaces the number and adds nothing to it: 0x20 and 0x08 give 0x28, and the
  // subfolder and binary bits are gone.
  EXPECT_EQ(Fetched("Mode"), std::string("\x28\0\0\0", 4));
}

// Values no version of the program wrote: each is ignored as if missing,
// so that its bytes never stand for options (binary search, no subfolders)
// or an encoding nobody chose.
TEST_F(StoredSettings, NumbersOfAnotherTypeOrSizeAreIgnoredAsIfMissing) {
  const struct {
    const char* what;
    StoredValue stored;
  } cases[] = {
      {"a text \"1\"", {kSettingText, std::string("1\0", 2)}},
      {"a text \"0\"", {kSettingText, std::string("0\0", 2)}},
      {"one byte 1F", {kSettingBytes, "\x1F"}},
      {"one byte 00", {kSettingBytes, std::string(1, '\0')}},
      {"no bytes", {kSettingBytes, ""}},
      {"four bytes, not as a number", {kSettingBytes, std::string(4, '\0')}},
      {"a number of one byte", Number("\x08")},
      {"a number of no bytes", Number("")},
      {"a number of three bytes", Number(std::string(3, '\0'))},
      {"a number of eight bytes", Number(std::string(8, '\x08'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store.RemoveKey(kKey);
    // Stored without a check for empty bytes, because here a value of no bytes is a case of its
    // own and not the sign for no value. The same bytes go under three names, since each loader
    // must refuse them.
    store.Store(kKey, "Mode", c.stored.type, c.stored.bytes);
    store.Store(kKey, "Encodings", c.stored.type, c.stored.bytes);
    store.Store(kKey, "ExplorerMenu", c.stored.type, c.stored.bytes);
    EXPECT_EQ(LoadMode(key), MODE_SUBFOLDERS);
    // Set against the expected default, so that a load which leaves the flag alone fails the test.
    DetectEncodings = false;
    LoadEncodings(key);
    EXPECT_TRUE(DetectEncodings);
    EXPECT_FALSE(LoadExplorerMenu(key));
  }
}

// Four 32-bit edges as a store keeps them, low byte first.
std::string RectBytes(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The cast to unsigned keeps the bit pattern of a negative edge: -8 is 0xFFFFFFF8 and gives the
  // bytes F8 FF FF FF.
  std::string bytes;
  for (const int32_t edge : {left, top, right, bottom})
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<char>((static_cast<uint32_t>(edge) >> shift) & 0xFF));
  return bytes;
}

// A negative edge is valid, as a window may reach past the left of the screen. The right edge must
// lie beyond the left and the bottom below the top: 100 to 100 has no width, and 700 to 20 is
// upside down.
TEST_F(StoredSettings, TheWindowRectLoadsOnlyAsSixteenBytesOfANonEmptyRectangle) {
  struct Case {
    const char* what;
    uint32_t type;
    std::string stored;  // empty: no value
    bool loads;
  } cases[] = {
      {"no value, as before the value was kept", kSettingBytes, "", false},
      {"a rectangle", kSettingBytes, RectBytes(-8, 20, 900, 700), true},
      {"another type", kSettingText, RectBytes(-8, 20, 900, 700), false},
      {"too short", kSettingBytes, RectBytes(-8, 20, 900, 700).substr(0, 12), false},
      {"too long", kSettingBytes, RectBytes(-8, 20, 900, 700) + "x", false},
      {"no width", kSettingBytes, RectBytes(100, 20, 100, 700), false},
      {"upside down", kSettingBytes, RectBytes(0, 700, 900, 20), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.RemoveKey(kKey);
    if (!c.stored.empty())
      store.Store(kKey, "WindowRect", c.type, c.stored);
    // Values that no row stores, so the edges compared below must come from the load. After a
    // refused load the test does not look at rect.
    WindowRect rect{1, 2, 3, 4};
    EXPECT_EQ(LoadWindowRect(key, &rect), c.loads);
    if (c.loads) {
      // The first and the last edge together show that the order and the offsets of the edges are
      // right.
      EXPECT_EQ(rect.left, -8);
      EXPECT_EQ(rect.bottom, 700);
    }
  }

  ASSERT_EQ(EnsureSettingsKey(key), 0);
  ASSERT_EQ(SaveWindowRect(key, WindowRect{-8, 20, 900, 700}), 0);
  EXPECT_EQ(store.Fetch(kKey, "WindowRect")->type, kSettingBytes);
  EXPECT_EQ(Fetched("WindowRect"), RectBytes(-8, 20, 900, 700));
}

// Four bytes of a number as a store keeps it, low byte first.
std::string NumberBytes(uint32_t number) {
  // 1536 is 0x600 and gives the bytes 00 06 00 00.
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<char>((number >> shift) & 0xFF));
  return bytes;
}

// The places stored before the DPI was are of 96 DPI; so is one whose DPI
// cannot be one.
TEST_F(StoredSettings, TheWindowsDpiLoadsAsANumberFrom48To1536Else96) {
  // Both limits belong to the range. A number outside it is not moved to the nearest limit: 47 and
  // 1537 both give 96. The scale is relative to 96, so 150 % is 144.
  struct Case {
    const char* what;
    uint32_t type;
    // The text "192" with its NUL is four bytes long, the size of a number, so its type alone
    // rules it out.
    std::string stored;  // empty: no value
    uint32_t dpi;
  } cases[] = {
      {"no value, as before the value was kept", kSettingNumber, "", 96},
      {"150 %", kSettingNumber, NumberBytes(144), 144},
      {"the least", kSettingNumber, NumberBytes(48), 48},
      {"the most", kSettingNumber, NumberBytes(1536), 1536},
      {"zero", kSettingNumber, NumberBytes(0), 96},
      {"below the least", kSettingNumber, NumberBytes(47), 96},
      {"above the most", kSettingNumber, NumberBytes(1537), 96},
      {"all bits", kSettingNumber, NumberBytes(0xFFFFFFFF), 96},
      {"as bytes", kSettingBytes, NumberBytes(192), 96},
      {"as a text", kSettingText, std::string("192", 4), 96},
      {"too short", kSettingNumber, NumberBytes(192).substr(0, 2), 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.RemoveKey(kKey);
    if (!c.stored.empty())
      store.Store(kKey, "WindowDpi", c.type, c.stored);
    EXPECT_EQ(LoadWindowDpi(key), c.dpi);
  }

  ASSERT_EQ(EnsureSettingsKey(key), 0);
  ASSERT_EQ(SaveWindowDpi(key, 192), 0);
  EXPECT_EQ(store.Fetch(kKey, "WindowDpi")->type, kSettingNumber);
  EXPECT_EQ(Fetched("WindowDpi"), NumberBytes(192));
  // Closes the circle: what the save wrote is accepted by the load.
  EXPECT_EQ(LoadWindowDpi(key), 192u);
}

// Zero alone turns detection off. A 7 counts as on, and so does a missing value.
TEST_F(StoredSettings, EncodingsAreToldApartUnlessTheStoredNumberIsZero) {
  struct Case {
    const char* what;
    std::string stored;  // bytes; empty: no value
    bool detect;
  } cases[] = {
      {"no value", "", true},
      {"1", std::string("\x01\0\0\0", 4), true},
      {"0", std::string("\0\0\0\0", 4), false},
      {"any other number", std::string("\x07\0\0\0", 4), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.RemoveKey(kKey);
    if (!c.stored.empty())
      store.Store(kKey, "Encodings", kSettingNumber, c.stored);
    // Starts from the opposite of what is expected, so the load has to write the flag in both
    // directions, also when nothing is stored.
    DetectEncodings = !c.detect;
    LoadEncodings(key);
    EXPECT_EQ(DetectEncodings, c.detect);
  }

  ASSERT_EQ(EnsureSettingsKey(key), 0);
  DetectEncodings = false;
  ASSERT_EQ(SaveEncodings(key), 0);
  EXPECT_EQ(store.Fetch(kKey, "Encodings")->type, kSettingNumber);
  EXPECT_EQ(Fetched("Encodings"), std::string("\0\0\0\0", 4));
  DetectEncodings = true;
  ASSERT_EQ(SaveEncodings(key), 0);
  // The flag is saved as 1 or 0 in a full four-byte number, the size the loader insists on.
  EXPECT_EQ(Fetched("Encodings"), std::string("\x01\0\0\0", 4));
}

// Stricter than the encodings: a 2 does not count as on, and a missing value means off, so the
// menu appears just when it was plainly chosen.
TEST_F(StoredSettings, TheExplorerMenuIsShownOnlyForTheStoredNumberOne) {
  struct Case {
    const char* what;
    std::string stored;  // bytes; empty: no value, as before the setting was kept
    bool shown;
  } cases[] = {
      {"no value", "", false},
      {"1", std::string("\x01\0\0\0", 4), true},
      {"0", std::string("\0\0\0\0", 4), false},
      {"another number", std::string("\x02\0\0\0", 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.RemoveKey(kKey);
    if (!c.stored.empty())
      store.Store(kKey, "ExplorerMenu", kSettingNumber, c.stored);
    EXPECT_EQ(LoadExplorerMenu(key), c.shown);
  }

  ASSERT_EQ(EnsureSettingsKey(key), 0);
  ASSERT_EQ(SaveExplorerMenu(key, true), 0);
  EXPECT_EQ(store.Fetch(kKey, "ExplorerMenu")->type, kSettingNumber);
  EXPECT_EQ(Fetched("ExplorerMenu"), std::string("\x01\0\0\0", 4));
  ASSERT_EQ(SaveExplorerMenu(key, false), 0);
  // Turning the menu off stores a zero over the one; the value is kept, not removed.
  EXPECT_EQ(Fetched("ExplorerMenu"), std::string("\0\0\0\0", 4));
}

}  // namespace
