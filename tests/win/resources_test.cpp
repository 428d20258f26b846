#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "template_form.h"
#include "window_dpi.h"
#include "window_text.h"
#include "resource.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// WS_GROUP starts a new group at each label, so arrow keys in the radio buttons before one stop
// there.
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;

void ExpectItems(const DialogTemplate& dialog, const std::vector<DialogItem>& expected) {
  // A fatal failure leaves this function alone, not the calling test; it keeps the loop from
  // indexing past the shorter list.
  ASSERT_EQ(dialog.items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const DialogItem& item = dialog.items[i];
    const DialogItem& want = expected[i];
    // Labels share ID_NONE, so the position is what tells them apart in a failure.
    SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(want.id));
    EXPECT_EQ(item.id, want.id);
    // Window class names ignore case, so EDIT and Edit name the same class.
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, item.className.c_str(), -1,
                             want.className.c_str(), -1),
              CSTR_EQUAL)
        << item.className;
    EXPECT_EQ(item.text, want.text);
    EXPECT_EQ(item.x, want.x);
    EXPECT_EQ(item.y, want.y);
    EXPECT_EQ(item.cx, want.cx);
    EXPECT_EQ(item.cy, want.cy);
    EXPECT_EQ(item.style, want.style) << std::hex << item.style;
    EXPECT_EQ(item.exStyle, want.exStyle) << std::hex << item.exStyle;
  }
}

TEST(Resources, MainFormTemplateHasTheFormsLayoutInTabOrder) {
  DialogTemplate dialog;
  ASSERT_TRUE(LoadDialogTemplate(DIALOG_MAIN, &dialog));
  EXPECT_TRUE(dialog.extended);
  EXPECT_EQ(dialog.style, static_cast<DWORD>(WS_CHILD | DS_SETFONT));
  EXPECT_EQ(dialog.exStyle, static_cast<DWORD>(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES));
  EXPECT_EQ(dialog.x, 0);
  EXPECT_EQ(dialog.y, 0);
  EXPECT_EQ(dialog.cx, 305);
  EXPECT_EQ(dialog.cy, 298);
  EXPECT_EQ(dialog.caption, "");
  EXPECT_EQ(dialog.typeface, "ＭＳ ゴシック");
  EXPECT_EQ(dialog.pointSize, 9);
  EXPECT_EQ(dialog.weight, 0);
  EXPECT_EQ(dialog.italic, 0);
  EXPECT_EQ(dialog.charset, DEFAULT_CHARSET);

  constexpr DWORD kCombo = kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL |
                           CBS_SORT | CBS_DISABLENOSCROLL;
  constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
  ExpectItems(
      dialog,
      {
          {ID_NONE, "Static", "検索場所：", 1, 5, 41, 8, kLabel, 0},
          {ID_LOCATION, "Edit", "", 43, 1, 209, 14,
           kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
          {ID_CLEAR, "Button", "消去", 255, 1, 23, 14, kChild | BS_PUSHBUTTON, 0},
          {ID_BROWSE, "Button", "参照", 281, 1, 23, 14, kChild | BS_PUSHBUTTON, 0},
          {ID_NONE, "Static", "検索対象：", 1, 20, 41, 8, kLabel, 0},
          {ID_FILETYPES, "ComboBox", "", 43, 18, 150, 92, kCombo | CBS_UPPERCASE, 0},
          {ID_SUBFOLDERS, "Button", "サブフォルダも検索する", 200, 20, 104, 10, kCheck, 0},
          {ID_NONE, "Static", "検索文字：", 1, 37, 41, 8, kLabel, 0},
          {ID_STRINGS, "ComboBox", "", 43, 35, 138, 120, kCombo, 0},
          {ID_REGEX, "Button", "正規表現", 184, 37, 48, 10, kCheck, 0},
          {ID_AND, "Button", "ＡＮＤ", 236, 37, 38, 10,
           kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
          {ID_OR, "Button", "ＯＲ", 275, 37, 29, 10, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
          {ID_NONE, "Static", "検索条件：", 1, 54, 41, 8, kLabel, 0},
          {ID_BINARY, "Button", "バイナリサーチ", 43, 54, 72, 10, kCheck, 0},
          {ID_MATCH_CASE, "Button", "大文字小文字を区別する", 116, 54, 103, 10, kCheck, 0},
          {ID_MATCH_WIDTH, "Button", "全角半角を区別する", 219, 54, 85, 10, kCheck, 0},
          {ID_NONE, "Static", "検索状況：", 1, 71, 41, 8, kLabel, 0},
          {ID_STATUS, "Static", "", 44, 72, 185, 8, kChild | SS_LEFTNOWORDWRAP | WS_GROUP, 0},
          {ID_SEARCH_BUTTON, "Button", "検索", 237, 68, 67, 14, kChild | BS_DEFPUSHBUTTON | BS_ICON,
           0},
          {ID_RESULTS, "SysListView32", "List1", 1, 85, 303, 154,
           kChild | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | WS_BORDER | WS_TABSTOP,
           WS_EX_CLIENTEDGE},
          {ID_PREVIEW, "Edit", "", 1, 241, 303, 56,
           kChild | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_NOHIDESEL | WS_HSCROLL |
               WS_BORDER,
           0},
      });
}

TEST(Resources, SettingsTemplateHasTheDialogsLayout) {
  DialogTemplate dialog;
  ASSERT_TRUE(LoadDialogTemplate(DIALOG_SETTING, &dialog));
  EXPECT_EQ(dialog.style,
            static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(dialog.cx, 187);
  EXPECT_EQ(dialog.cy, 161);
  EXPECT_EQ(dialog.caption, "設定");
  EXPECT_EQ(dialog.typeface, "ＭＳ Ｐゴシック");
  EXPECT_EQ(dialog.pointSize, 9);

  constexpr DWORD kField = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  ExpectItems(
      dialog,
      {
          {ID_NONE, "Static", "エディタを指定してください。", 7, 7, 81, 8, kLabel, 0},
          {ID_EDITOR_PATH, "Edit", "", 7, 20, 145, 14, kField, 0},
          {ID_EDITOR_BROWSE, "Button", "参照", 156, 20, 24, 14, kChild | WS_TABSTOP, 0},
          {ID_NONE, "Static", "エディタのパラメータを指定してください。", 7, 46, 118, 8, kLabel, 0},
          {ID_NONE, "Static", "$F ファイル名", 7, 59, 41, 8, kLabel, 0},
          {ID_NONE, "Static", "$L 行数", 55, 59, 24, 8, kLabel, 0},
          {ID_EDITOR_PARAMS, "Edit", "", 7, 72, 173, 14, kField, 0},
          {ID_DETECT_ENCODINGS, "Button", "UTF-8、UTF-16、EUC-JP、JIS のファイルも判別する", 7, 92,
           173, 18, kChild | BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP, 0},
          {ID_EXPLORER_MENU, "Button",
           "エクスプローラーのフォルダのメニューに「Kestrine で検索」を表示する", 7, 114, 173, 18,
           kChild | BS_AUTOCHECKBOX | BS_MULTILINE | BS_TOP | WS_TABSTOP, 0},
          {IDOK, "Button", "OK", 7, 140, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
          {IDCANCEL, "Button", "ｷｬﾝｾﾙ", 130, 140, 50, 14, kChild | WS_TABSTOP, 0},
      });
}

TEST(Resources, LogTemplateHasTheDialogsLayout) {
  DialogTemplate dialog;
  ASSERT_TRUE(LoadDialogTemplate(DIALOG_LOG, &dialog));
  EXPECT_FALSE(dialog.extended);
  EXPECT_EQ(dialog.style,
            static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(dialog.exStyle, 0u);
  EXPECT_EQ(dialog.cx, 252);
  EXPECT_EQ(dialog.cy, 191);
  EXPECT_EQ(dialog.caption, "注意");
  EXPECT_EQ(dialog.typeface, "ＭＳ ゴシック");
  EXPECT_EQ(dialog.pointSize, 9);

  ExpectItems(
      dialog,
      {
          {ID_NONE, "Static", "以下のファイルやフォルダにアクセスできませんでした。", 37, 11, 209,
           8, kLabel, 0},
          {ID_LOG_ICON, "Static", "#" + std::to_string(ICON4_WARNING), 11, 4, 20, 20,
           kChild | SS_ICON, 0},
          {ID_LOG_TEXT, "RICHEDIT", "", 0, 30, 252, 140,
           kChild | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY |
               ES_DISABLENOSCROLL | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP,
           0},
          {IDOK, "Button", "OK", 100, 174, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
      });
}

TEST(Resources, ControlsHandBackTheirTextsAsShiftJisBytes) {
  MainFormWindow window = CreateMainForm();
  ASSERT_NE(window.form, nullptr);
  EXPECT_EQ(ControlText(window.form, ID_SUBFOLDERS),
            "\x83\x54\x83\x75\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xE0\x8C\x9F\x8D\xF5\x82\xB7"
            "\x82\xE9");
  EXPECT_EQ(ControlText(window.form, ID_AND), "\x82\x60\x82\x6D\x82\x63");
  // The first control in template order is the location's label.
  EXPECT_EQ(WindowText(GetWindow(window.form, GW_CHILD)),
            "\x8C\x9F\x8D\xF5\x8F\xEA\x8F\x8A\x81\x46");
  DestroyMainForm(window);

  HWND settings = CreateTemplateDialog(DIALOG_SETTING, nullptr);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(WindowText(settings), "\x90\xDD\x92\xE8");
  EXPECT_EQ(ControlText(settings, IDCANCEL), "\xB7\xAC\xDD\xBE\xD9");
  DestroyWindow(settings);
}

TEST(Resources, LogDialogCreatesWithTheRichEditClassAndItsIcon) {
  // The DLL registers the RICHEDIT class when it loads; without it the dialog's text control could
  // not be created.
  HMODULE richEdit = LoadLibraryA("RICHED32.DLL");
  ASSERT_NE(richEdit, nullptr);
  HWND log = CreateTemplateDialog(DIALOG_LOG, nullptr);
  ASSERT_NE(log, nullptr);
  EXPECT_NE(GetDlgItem(log, ID_LOG_TEXT), nullptr);
  EXPECT_NE(SendDlgItemMessageA(log, ID_LOG_ICON, STM_GETICON, 0, 0), 0);
  // The window goes first: its rich edit control runs code inside the DLL being freed.
  DestroyWindow(log);
  FreeLibrary(richEdit);
}

bool SameSizes(const std::vector<SIZE>& sizes, const std::vector<SIZE>& expected) {
  if (sizes.size() != expected.size())
    return false;
  for (size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i].cx != expected[i].cx || sizes[i].cy != expected[i].cy)
      return false;
  return true;
}

constexpr int kIcons[] = {ICON1_MAIN, ICON2_SEARCH, ICON3_STOP, ICON4_WARNING};
constexpr int kIconSizes[] = {256, 48, 32, 24, 16};

// The button faces, 80x11 at 100 % and at every 25 % up to 300 %.
const std::vector<SIZE> kFaceSizes = {{80, 11},  {100, 14}, {120, 17}, {140, 19}, {160, 22},
                                      {180, 25}, {200, 28}, {220, 30}, {240, 33}};

bool IsFaceSize(SIZE size) {
  for (const SIZE face : kFaceSizes)
    if (face.cx == size.cx && face.cy == size.cy)
      return true;
  return false;
}

TEST(Resources, IconsHoldTheirImageSizes) {
  const std::vector<SIZE> square = {{256, 256}, {48, 48}, {32, 32}, {24, 24}, {16, 16}};
  std::vector<SIZE> face = kFaceSizes;
  face.insert(face.end(), square.begin(), square.end());
  EXPECT_TRUE(SameSizes(IconGroupSizes(ICON1_MAIN), square));
  EXPECT_TRUE(SameSizes(IconGroupSizes(ICON2_SEARCH), face));
  EXPECT_TRUE(SameSizes(IconGroupSizes(ICON3_STOP), face));
  EXPECT_TRUE(SameSizes(IconGroupSizes(ICON4_WARNING), square));
}

// Windows reads a 256-pixel image only as PNG; the faces beyond 100 %, for
// the systems that scale, are PNG too; the others are bitmaps, which every
// version reads.
TEST(Resources, IconsStoreTheirLargestImageAndLargerFacesAsPngAndTheOthersAsBitmaps) {
  const std::string pngSignature = "\x89PNG\r\n\x1A\n";
  for (int id : kIcons) {
    for (const IconImage& image : IconGroupImages(id)) {
      SCOPED_TRACE("icon " + std::to_string(id) + ", " + std::to_string(image.size.cx) + "x" +
                   std::to_string(image.size.cy));
      ASSERT_GE(image.bytes.size(), sizeof(BITMAPINFOHEADER));
      if (image.size.cx == 256 || (IsFaceSize(image.size) && image.size.cx != 80)) {
        EXPECT_EQ(image.bytes.substr(0, pngSignature.size()), pngSignature);
      } else {
        BITMAPINFOHEADER header;
        std::memcpy(&header, image.bytes.data(), sizeof header);
        EXPECT_EQ(header.biSize, sizeof header);
        EXPECT_EQ(header.biWidth, image.size.cx);
        EXPECT_EQ(header.biHeight, 2 * image.size.cy) << "the colours and the mask";
      }
    }
  }
}

TEST(Resources, EveryIconLoadsAtEachOfItsSizes) {
  for (int id : kIcons) {
    for (int size : kIconSizes) {
      SCOPED_TRACE("icon " + std::to_string(id) + " at " + std::to_string(size));
      HICON icon = static_cast<HICON>(
          LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
      ASSERT_NE(icon, nullptr);
      ICONINFO info;
      ASSERT_TRUE(GetIconInfo(icon, &info));
      BITMAP bitmap;
      ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof bitmap, &bitmap));
      EXPECT_EQ(bitmap.bmWidth, size);
      EXPECT_EQ(bitmap.bmHeight, size);
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      DestroyIcon(icon);
    }
  }
}

// The form asks for 80x11 at its DPI, each scale from 100 to 300 % has its
// face, and each loads at its size.
TEST(Resources, ButtonFacesLoadAtEachScale) {
  for (UINT dpi = 96; dpi <= 288; dpi += 24)
    EXPECT_TRUE(IsFaceSize({ScaleToDpi(80, dpi), ScaleToDpi(11, dpi)})) << dpi;
  for (int id : {ICON2_SEARCH, ICON3_STOP}) {
    for (const SIZE size : kFaceSizes) {
      SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(size.cx));
      HICON face = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                                                 IMAGE_ICON, size.cx, size.cy, 0));
      ASSERT_NE(face, nullptr);
      ICONINFO info;
      ASSERT_TRUE(GetIconInfo(face, &info));
      BITMAP bitmap;
      ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof bitmap, &bitmap));
      EXPECT_EQ(bitmap.bmWidth, size.cx);
      EXPECT_EQ(bitmap.bmHeight, size.cy);
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      DestroyIcon(face);
    }
  }
}

}  // namespace
