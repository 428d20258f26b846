/*
 * Drives the real settings dialog and compares its controls, the settings in use and the registry
 * values below a test key. Each test starts from the defaults with a new modeless dialog. Commands
 * are posted to it while a driver function waits for the message boxes or the file chooser and
 * closes them. OK first checks both text fields, then takes the settings over and stores them,
 * which needs the settings key to exist; tests that expect stored values therefore create it with
 * EnsureSettingsKey before pressing OK.
 */
#include "settings_dialog.h"

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "explorer_menu.h"
#include "fixture.h"
#include "message_box.h"
#include "message_pump.h"
#include "resource.h"
#include "settings.h"
#include "test_key.h"
#include "ui_driver.h"
#include "window_text.h"

namespace {

// The boxes are compared with these copies and the chooser is found by its title, so a change of
// wording in the program has to be made here as well.
constexpr char kPathMissing[] = "エディタの欄が未記入です。";
constexpr char kParamsMissing[] = "エディタのパラメータの欄が未記入です。";
constexpr char kPathTooLong[] = "エディタの欄が長すぎます。";
constexpr char kParamsTooLong[] = "エディタのパラメータの欄が長すぎます。";
constexpr char kCannotSave[] = "エディタ情報を保存できません。";
constexpr char kChooserTitle[] = "エディタの選択";

// Where CenterWindow puts a window of this frame over reference.
POINT CentredOver(HWND window, HWND reference) {
  RECT own{};
  RECT around{};
  RECT work{};
  GetWindowRect(window, &own);
  GetWindowRect(reference, &around);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  // Half the difference in width goes on each side: a window 400 wide over one from 100 to 900
  // starts at 100 + (800 - 400) / 2 = 300.
  LONG x = around.left + (around.right - around.left - width) / 2;
  LONG y = around.top + (around.bottom - around.top - height) / 2;
  // Keeps the frame inside the work area. The left and top edges are applied last, so a window
  // larger than the area starts at its corner and runs over on the far side.
  x = std::max(work.left, std::min(x, work.right - width));
  y = std::max(work.top, std::min(y, work.bottom - height));
  return {x, y};
}

POINT TopLeft(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return {frame.left, frame.top};
}

// The real DIALOG_SETTING, modeless on this thread, over the test key.
class SettingsDialog : public SettingsInTestKey {
 protected:
  void SetUp() override {
    // The dialog template is loaded from this module, so the instance must be set before the
    // dialog is created.
    AppInstance = GetModuleHandleA(nullptr);
    SetMessageBoxInstance(AppInstance);
    SettingsInTestKey::SetUp();
    LoadEditorSettings();  // the key is missing: the first run's defaults
    LoadEncodings();
    // Explorer's entries go below the test key, never to the classes.
    std::snprintf(ExplorerClassesKey, sizeof ExplorerClassesKey, "%s\\Classes", kTestKey);
    owner_ = CreateOwnerWindow();
    marker_ = CreatePostMarker(owner_);
    // A modeless dialog returns at once and runs no message loop of its own, which lets the tests
    // act on it and pump its messages when they choose.
    dialog_ = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(DIALOG_SETTING), owner_,
                                 SettingsDialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    // Shown explicitly because Ended reads the visibility.
    ShowWindow(dialog_, SW_SHOW);
  }

  void TearDown() override {
    // These settings are global and outlive the fixture, so a test that changed them must not pass
    // them on to the next one.
    DetectEncodings = true;
    std::snprintf(ExplorerClassesKey, sizeof ExplorerClassesKey, "%s", "Software\\Classes");
    // The windows go before the base class takes the test key down, and the dialog before the
    // window that owns it.
    DestroyWindow(dialog_);
    DestroyWindow(owner_);
    SettingsInTestKey::TearDown();
  }

  // A stored text without its NUL, or "<none>".
  static std::string StoredText(const char* name) {
    const std::optional<Stored> stored = Fetch(name);
    return stored && stored->type == REG_SZ ? stored->bytes.c_str() : "<none>";
  }

  // Posts the command as a click would, and closes the boxes it brings up.
  std::vector<SeenBox> Command(int command) {
    std::vector<SeenBox> boxes;
    // Taken outside the driver function, because the boxes to look for belong to the thread of the
    // dialog.
    const DWORD uiThread = GetCurrentThreadId();
    RunWhileDriven([] {},
                   [&] {
                     // Posted, since a sent command would not return while a message box is open,
                     // and nothing could then close the box.
                     PostMessageA(dialog_, WM_COMMAND, command, 0);
                     boxes = CloseMessageBoxes(uiThread, marker_);
                   });
    return boxes;
  }

  void Fill(const std::string& path, const std::string& option) {
    SetControlText(dialog_, ID_EDITOR_PATH, path);
    SetControlText(dialog_, ID_EDITOR_PARAMS, option);
  }

  // EndDialog hides the window, but without a modal loop nothing destroys it. Visibility is
  // therefore the sign that it ended, and the handle stays valid until a test or TearDown destroys
  // it.
  bool Ended() const { return !IsWindowVisible(dialog_); }

  // The default value of a key, a text, or "<none>".
  static std::string DefaultText(const std::string& key) {
    // The extra 16 bytes leave room for the quotes and the placeholder that follow the program's
    // path in a command entry.
    char text[MAX_PATH + 16] = "";
    DWORD size = sizeof text;
    if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text,
                     &size) != ERROR_SUCCESS)
      return "<none>";
    return text;
  }

  HWND owner_ = nullptr;
  HWND marker_ = nullptr;
  HWND dialog_ = nullptr;
};

TEST_F(SettingsDialog, OpensCentredWithTheCurrentTextsAndTheirLimits) {
  EXPECT_EQ(WindowText(dialog_), "\x90\xDD\x92\xE8");  // 設定
  EXPECT_EQ(ControlText(dialog_, ID_EDITOR_PATH), "C:\\Windows\\NotePad.exe");
  EXPECT_EQ(ControlText(dialog_, ID_EDITOR_PARAMS), "$F");
  // 259 and 31 are also the longest texts in bytes that OK accepts, as the test of the overlong
  // fields shows.
  EXPECT_EQ(SendDlgItemMessageA(dialog_, ID_EDITOR_PATH, EM_GETLIMITTEXT, 0, 0), 259);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, ID_EDITOR_PARAMS, EM_GETLIMITTEXT, 0, 0), 31);
  const DWORD uiThread = GetCurrentThreadId();
  RunWhileDriven([] {},
                 [&] {
                   EXPECT_EQ(FocusInForeground(dialog_, uiThread),
                             GetDlgItem(dialog_, ID_EDITOR_PATH));
                 });
  const POINT expected = CentredOver(dialog_, owner_);
  EXPECT_EQ(TopLeft(dialog_).x, expected.x);
  EXPECT_EQ(TopLeft(dialog_).y, expected.y);

  // A 32nd character cannot be typed.
  const std::string full(31, 'p');
  SetControlText(dialog_, ID_EDITOR_PARAMS, full);
  // The limit of an edit control applies to typing, not to text set by the program. That is why
  // SetControlText can fill a field beyond it in the other tests.
  SendDlgItemMessageA(dialog_, ID_EDITOR_PARAMS, WM_CHAR, 'x', 0);
  EXPECT_EQ(ControlText(dialog_, ID_EDITOR_PARAMS), full);
}

// One pair of field texts that OK must refuse, with the warning expected; name labels the case in
// a failure message.
struct RefusedFieldCase {
  const char* name;
  const char* path;
  const char* option;
  const char* warning;
};

TEST_F(SettingsDialog, OkTakesOverAndStoresBothTexts) {
  // The key must exist before OK, or the save fails and an error box comes up.
  ASSERT_EQ(EnsureSettingsKey(), 0);
  // Blanks count as text; a template of 31 bytes is kept whole.
  const std::string option = "\"$F\" -n$L $$ \x95\x5C 1234567890abcde";
  // Guards the literal above: its one double-byte character counts as 2 bytes, and the test needs
  // exactly the longest text that fits.
  ASSERT_EQ(option.size(), 31u);
  Fill("   ", option);
  // An empty list of boxes means that neither a warning nor an error was shown.
  EXPECT_TRUE(Command(IDOK).empty());
  EXPECT_TRUE(Ended());
  EXPECT_STREQ(EditorPathText, "   ");
  EXPECT_EQ(std::string(EditorOptionText), option);
  EXPECT_EQ(StoredText("EditorPath"), "   ");
  EXPECT_EQ(StoredText("EditorOption"), option);
}

// An empty field, or one longer than its buffer, warns and keeps the dialog
// open. The platform's limits count characters, so a field can hold more
// bytes than its buffer takes; such a text is refused, never cut.
// The check box of the encodings opens as the setting stands, checked on
// the first run; OK takes it over and stores it as Encodings.
TEST_F(SettingsDialog, OkTakesOverAndStoresTheEncodingsCheckBox) {
  ASSERT_EQ(EnsureSettingsKey(), 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, ID_DETECT_ENCODINGS), BST_CHECKED);
  // Starts with false because the box is checked at first, so one click per pass gives the value
  // wanted. OK has ended the dialog of the pass before, so each pass makes a new one, and it has
  // to open with the opposite value, the one stored last.
  for (const bool detect : {false, true}) {
    DestroyWindow(dialog_);
    dialog_ = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(DIALOG_SETTING), owner_,
                                 SettingsDialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, ID_DETECT_ENCODINGS) == BST_CHECKED, !detect);
    SendDlgItemMessageA(dialog_, ID_DETECT_ENCODINGS, BM_CLICK, 0, 0);
    EXPECT_TRUE(Command(IDOK).empty());
    EXPECT_EQ(DetectEncodings, detect);
    const std::optional<Stored> stored = Fetch("Encodings");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
    // A REG_DWORD is stored low byte first, so 1 is 01 00 00 00. The explicit length of 1 is
    // needed because "\x00" taken as a C string would be empty.
    EXPECT_EQ(stored->bytes, std::string(detect ? "\x01" : "\x00", 1) + std::string(3, '\0'));
  }
}

// The check box of Explorer's menu opens unchecked on the first run; OK
// with it checked adds the three entries for this program below the
// classes key and stores ExplorerMenu, and OK without it takes them away.
TEST_F(SettingsDialog, TheExplorerMenuEntriesComeAndGoWithTheCheckBox) {
  ASSERT_EQ(EnsureSettingsKey(), 0);
  // SetUp pointed this at a key below the test key, so the entries are looked up there and not
  // among the user's own classes.
  const std::string classes = ExplorerClassesKey;
  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  // Explorer replaces %1 with the folder or drive that was clicked. A click on the background has
  // no such item, so that entry uses %V, the folder being shown.
  const struct {
    const char* key;
    const char* placeholder;
  } entries[] = {
      {"\\Directory\\shell\\Kestrine", "%1"},
      {"\\Directory\\Background\\shell\\Kestrine", "%V"},
      {"\\Drive\\shell\\Kestrine", "%1"},
  };
  EXPECT_EQ(IsDlgButtonChecked(dialog_, ID_EXPLORER_MENU), BST_UNCHECKED);
  // The box starts unchecked, so the first click adds the entries and the second takes them away.
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "taken away");
    SendDlgItemMessageA(dialog_, ID_EXPLORER_MENU, BM_CLICK, 0, 0);
    EXPECT_TRUE(Command(IDOK).empty());
    // After the second pass only the absence of the keys is checked, as there are no texts left to
    // read.
    for (const auto& entry : entries) {
      const std::string key = classes + entry.key;
      EXPECT_EQ(KeyExists(key), shown) << key;
      if (!shown)
        continue;
      EXPECT_EQ(DefaultText(key), "Kestrine で検索");
      EXPECT_EQ(DefaultText(key + "\\command"),
                "\"" + std::string(program) + "\" \"" + entry.placeholder + "\"");
    }
    const std::optional<Stored> stored = Fetch("ExplorerMenu");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->bytes, std::string(shown ? "\x01" : "\x00", 1) + std::string(3, '\0'));
    // OK ended the old dialog. The new one shows whether the setting was kept and also serves the
    // next pass.
    DestroyWindow(dialog_);
    dialog_ = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(DIALOG_SETTING), owner_,
                                 SettingsDialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, ID_EXPLORER_MENU) == BST_CHECKED, shown)
        << "it opens as it was stored";
  }
}

TEST_F(SettingsDialog, AnEmptyOrOverlongFieldWarnsAndNothingIsTakenOver) {
  ASSERT_EQ(EnsureSettingsKey(), 0);
  std::string wide;
  for (int i = 0; i < 20; ++i)
    wide += "\x82\xA0";  // あ
  // Grows by 2 bytes from 4 to 300. That is 152 characters, within the field's limit of 259
  // characters but too many bytes for the buffer.
  std::string longPath = "C:\\x";
  while (longPath.size() < 300)
    longPath += "\x95\x5C";  // 表, 0x5C its trail
  // 42 bytes but only 22 characters, so this one too passes the limit of the field and has to be
  // refused by OK.
  const std::string longOption = "$F" + wide;
  const RefusedFieldCase cases[] = {
      {"path empty", "", "$L", kPathMissing},
      {"template empty", "C:\\ed.exe", "", kParamsMissing},
      {"both empty: the path is told", "", "", kPathMissing},
      {"path too long", longPath.c_str(), "$F", kPathTooLong},
      {"template too long", "C:\\ed.exe", longOption.c_str(), kParamsTooLong},
  };
  // One dialog serves all the cases, because a refused OK leaves it open with nothing taken over.
  for (const RefusedFieldCase& c : cases) {
    Fill(c.path, c.option);
    const std::vector<SeenBox> boxes = Command(IDOK);
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].caption, "Warning") << c.name;
    EXPECT_TRUE(BoxFitsText(boxes[0], c.warning)) << c.name;
    EXPECT_FALSE(Ended()) << c.name;
    // The defaults must still be in use and nothing stored, even in the cases where only one of
    // the two fields was wrong.
    EXPECT_STREQ(EditorPathText, "C:\\Windows\\NotePad.exe") << c.name;
    EXPECT_STREQ(EditorOptionText, "$F") << c.name;
    EXPECT_EQ(StoredText("EditorPath"), "<none>") << c.name;
  }

  // The longest texts that fit are taken over whole.
  Fill(longPath.substr(0, 258) + "p", "$F" + wide.substr(0, 28) + "o");
  // The cuts fall between double-byte characters: 4 + 127 * 2 = 258 bytes and one more make 259
  // for the path, and 2 + 14 * 2 + 1 make 31 for the template.
  EXPECT_TRUE(Command(IDOK).empty());
  EXPECT_EQ(std::string(EditorPathText), longPath.substr(0, 258) + "p");
  EXPECT_EQ(StoredText("EditorOption"), "$F" + wide.substr(0, 28) + "o");
}

TEST_F(SettingsDialog, AFailedSaveIsToldAndTheTextsStayInUse) {
  // Without the key the values cannot be written.
  Fill("C:\\Tools\\ed.exe", "-l$L $F");
  // EnsureSettingsKey is left out here on purpose, so the save has no key to write to.
  const std::vector<SeenBox> boxes = Command(IDOK);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_TRUE(BoxFitsText(boxes[0], kCannotSave));
  // A failed save does not keep the dialog open as a refused field does: the texts are already in
  // use for this run.
  EXPECT_TRUE(Ended());
  EXPECT_STREQ(EditorPathText, "C:\\Tools\\ed.exe");
  EXPECT_STREQ(EditorOptionText, "-l$L $F");
  // The failed save must not leave a newly made key behind either.
  EXPECT_FALSE(KeyExists(kTestKey));
}

TEST_F(SettingsDialog, CancelDiscardsTheFields) {
  // With the key present, the missing values below can only come from the cancel and not from a
  // save that failed.
  ASSERT_EQ(EnsureSettingsKey(), 0);
  Fill("C:\\Tools\\ed.exe", "-l$L $F");
  EXPECT_TRUE(Command(IDCANCEL).empty());
  EXPECT_TRUE(Ended());
  EXPECT_STREQ(EditorPathText, "C:\\Windows\\NotePad.exe");
  EXPECT_STREQ(EditorOptionText, "$F");
  EXPECT_EQ(StoredText("EditorPath"), "<none>");
  EXPECT_EQ(StoredText("EditorOption"), "<none>");
}

// The platform's file-name field: an edit or, in newer layouts, a combo box.
HWND FileNameField(HWND chooser) {
  HWND field = GetDlgItem(chooser, edt1);
  return field != nullptr ? field : GetDlgItem(chooser, cmb13);
}

std::string SelectedFileType(HWND chooser) {
  HWND types = GetDlgItem(chooser, cmb1);
  const LRESULT index = SendMessageA(types, CB_GETCURSEL, 0, 0);
  char text[128] = {};
  // CB_GETCURSEL gives a negative index when nothing is selected. CB_GETLBTEXT takes no buffer
  // size, so the length is asked for first, and strictly less leaves room for the terminator.
  // Otherwise the result is empty.
  if (index >= 0 && SendMessageA(types, CB_GETLBTEXTLEN, index, 0) < LRESULT(sizeof text))
    SendMessageA(types, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST_F(SettingsDialog, BrowsingFillsOnlyThePathAndCancelStillDiscardsIt) {
  TempFolder folder;
  // The file does not exist, so the test also requires the chooser to accept a name that is not
  // there.
  const std::string chosen = folder.Child("\x95\x5C\x8E\xA6.exe");  // 表示.exe, not there
  const DWORD uiThread = GetCurrentThreadId();
  SetControlText(dialog_, ID_EDITOR_PARAMS, "-x $F");

  RunWhileDriven([] {},
                 [&] {
                   // Posted because the chooser runs its own modal loop; a sent message would
                   // return only after it closed.
                   PostMessageA(dialog_, WM_COMMAND, ID_EDITOR_BROWSE, 0);
                   HWND chooser = WaitForThreadWindow(uiThread, kChooserTitle);
                   // A failed ASSERT leaves only this function, and the checks after
                   // RunWhileDriven still run.
                   ASSERT_NE(chooser, nullptr);
                   // stc4, stc3 and stc2 are the platform's ids for the labels of the folder, the
                   // file name and the file type.
                   EXPECT_EQ(ControlText(chooser, stc4),
                             "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8F\xEA\x8F\x8A");
                   EXPECT_EQ(ControlText(chooser, stc3),
                             "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x96\xBC\x91\x4F");
                   EXPECT_EQ(ControlText(chooser, stc2),
                             "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8E\xED\x97\xDE");
                   EXPECT_EQ(ControlText(chooser, IDOK), "OK");
                   EXPECT_EQ(ControlText(chooser, IDCANCEL), "CANCEL");
                   EXPECT_EQ(SelectedFileType(chooser), "\x83\x6F\x83\x43\x83\x69\x83\x8A(*.exe)");
                   // The chooser is centred over the dialog, not over the dialog's owner.
                   const POINT expected = CentredOver(chooser, dialog_);
                   EXPECT_EQ(TopLeft(chooser).x, expected.x);
                   EXPECT_EQ(TopLeft(chooser).y, expected.y);

                   SetText(FileNameField(chooser), chosen);
                   PostMessageA(chooser, WM_COMMAND, IDOK, 0);
                   EXPECT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }));
                   // If the chooser refused the name it would stay open and hold the dialog's
                   // thread in its loop, so it is cancelled to let the test end with a failure.
                   if (IsWindow(chooser))
                     PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
                 });
  EXPECT_EQ(ControlText(dialog_, ID_EDITOR_PATH), chosen);
  EXPECT_EQ(ControlText(dialog_, ID_EDITOR_PARAMS), "-x $F");

  // A cancelled choice changes nothing.
  RunWhileDriven([] {},
                 [&] {
                   PostMessageA(dialog_, WM_COMMAND, ID_EDITOR_BROWSE, 0);
                   HWND chooser = WaitForThreadWindow(uiThread, kChooserTitle);
                   ASSERT_NE(chooser, nullptr);
                   PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
                   EXPECT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }));
                 });
  // The path chosen first is still there, so a cancelled chooser must not clear the field.
  EXPECT_EQ(ControlText(dialog_, ID_EDITOR_PATH), chosen);

  EXPECT_TRUE(Command(IDCANCEL).empty());
  // Browsing fills only the field. The path in use changes with OK alone, so Cancel leaves the
  // defaults.
  EXPECT_STREQ(EditorPathText, "C:\\Windows\\NotePad.exe");
  EXPECT_STREQ(EditorOptionText, "$F");
}

}  // namespace
