#include "access_log_dialog.h"

#include <windows.h>

#include <richedit.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "scan/access_log.h"
#include "access_log_entries.h"
#include "app.h"
#include "message_pump.h"
#include "resource.h"
#include "ui_driver.h"

namespace {

constexpr char kCaption[] = "\x92\x8D\x88\xD3";  // 注意

// The rich edit's text as bytes: its WM_GETTEXTLENGTH counts characters.
std::string RichEditBytes(HWND edit) {
  GETTEXTLENGTHEX length{GTL_NUMBYTES | GTL_PRECISE, CP_ACP};
  const LRESULT bytes =
      SendMessageA(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  // One byte more than the text, for the closing zero that WM_GETTEXT writes and counts in its
  // size. An answer of zero or less still gives a valid buffer of one byte.
  std::vector<char> text(static_cast<size_t>(bytes > 0 ? bytes : 0) + 1, '\0');
  SendMessageA(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return std::string(text.data());
}

bool HasSystemCommand(HWND window, UINT command) {
  // GetMenuState answers -1 only for an item that is not in the menu, so a greyed command still
  // counts as present. The FALSE keeps GetSystemMenu from putting back the default menu.
  return GetMenuState(GetSystemMenu(window, FALSE), command, MF_BYCOMMAND) != UINT(-1);
}

// ShowAccessLog on this thread, the way the search worker runs it, with a
// visible owner; the script gets the dialog once it is up. A dialog the
// script left open is ended, so that a failure cannot hang the run.
class AccessLogDialog : public testing::Test {
 protected:
  // The library registers the window class of the rich edit, so it has to be loaded before the
  // dialog is created and stay loaded while one exists.
  static void SetUpTestSuite() { RichEditLibrary = LoadLibraryA("RICHED32.DLL"); }
  static void TearDownTestSuite() { FreeLibrary(RichEditLibrary); }

  void SetUp() override {
    ASSERT_NE(RichEditLibrary, nullptr);
    AppInstance = GetModuleHandleA(nullptr);
    owner_ = CreateOwnerWindow();
    marker_ = CreatePostMarker(owner_);
  }
  void TearDown() override { DestroyWindow(owner_); }

  void Show(const std::function<void(HWND)>& script) {
    const DWORD uiThread = GetCurrentThreadId();
    RunWhileDriven([&] { ShowAccessLog(owner_, log_); },
                   [&] {
                     HWND dialog = WaitForThreadWindow(uiThread, kCaption);
                     EXPECT_NE(dialog, nullptr);
                     if (dialog == nullptr)
                       return;
                     script(dialog);
                     if (IsWindow(dialog))
                       EndDialog(dialog, 0);
                   });
  }

  AccessLog log_;
  HWND owner_ = nullptr;
  HWND marker_ = nullptr;
};

// A menu colour of its own for one test, told apart from the window colour
// the control has by default.
class MenuColour {
 public:
  // The old colour is read before Set replaces it. System colours belong to the whole desktop, so
  // the destructor puts it back even when a failed ASSERT leaves the test early.
  explicit MenuColour(COLORREF colour) : saved_(GetSysColor(COLOR_MENU)) { Set(colour); }
  ~MenuColour() { Set(saved_); }

 private:
  static void Set(COLORREF colour) {
    const INT element = COLOR_MENU;
    SetSysColors(1, &element, &colour);
  }
  COLORREF saved_;
};

TEST_F(AccessLogDialog, ShowsTheLogReadOnlyOnTheMenuColourWithTheFocusOnOk) {
  const MenuColour menu(RGB(0xC0, 0xD0, 0xE0));
  ASSERT_NE(GetSysColor(COLOR_MENU), GetSysColor(COLOR_WINDOW));
  log_.Append("C:\\\x95\x5C\\a.txt");  // 表: a trail byte 0x5C
  log_.Append("D:\\missing");
  const DWORD uiThread = GetCurrentThreadId();
  Show([&](HWND dialog) {
    HWND text = GetDlgItem(dialog, ID_LOG_TEXT);
    EXPECT_EQ(RichEditBytes(text), "C:\\\x95\x5C\\a.txt\r\nD:\\missing\r\n");
    EXPECT_TRUE(GetWindowLongA(text, GWL_STYLE) & ES_READONLY);
    // Setting a colour answers the one it replaces.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(text, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3))),
              RGB(0xC0, 0xD0, 0xE0));
    EXPECT_EQ(FocusInForeground(dialog, uiThread), GetDlgItem(dialog, IDOK));
    EXPECT_FALSE(HasSystemCommand(dialog, SC_CLOSE));
    EXPECT_TRUE(HasSystemCommand(dialog, SC_MOVE));
    EXPECT_FALSE(IsWindowEnabled(owner_));

    RECT frame{};
    RECT around{};
    GetWindowRect(dialog, &frame);
    GetWindowRect(owner_, &around);
    EXPECT_LE(std::abs((frame.left + frame.right) - (around.left + around.right)), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (around.top + around.bottom)), 1);

    SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  });
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

// The icon's size in pixels, or 0 when the handle is no icon (any more).
int IconSize(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info))
    return 0;
  BITMAP bitmap{};
  GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

HICON LogIcon(HWND dialog) {
  return reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, ID_LOG_ICON, STM_GETICON, 0, 0));
}

// The warning is drawn for the dialog's DPI, at first and on a monitor of
// another DPI; the icon of the DPI before goes.
TEST_F(AccessLogDialog, TheWarningIconFollowsTheDialogsDpi) {
  log_.Append("C:\\a");
  Show([&](HWND dialog) {
    const HICON first = LogIcon(dialog);
    EXPECT_EQ(IconSize(first), 32);
    for (const UINT dpi : {192u, 144u}) {
      SCOPED_TRACE(dpi);
      const HICON before = LogIcon(dialog);
      RECT suggested{};
      GetWindowRect(dialog, &suggested);
      SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
      EXPECT_EQ(IconSize(LogIcon(dialog)), static_cast<int>(dpi / 3));
      EXPECT_EQ(IconSize(before), 0) << "destroyed";
    }
    SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  });
}

TEST_F(AccessLogDialog, OnlyOkEndsIt) {
  log_.Append("C:\\a");
  Show([&](HWND dialog) {
    HWND ok = GetDlgItem(dialog, IDOK);
    PostMessageA(ok, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    SettlePostedMessages(marker_);
    EXPECT_TRUE(IsWindowVisible(dialog));

    PostMessageA(ok, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  });
}

TEST_F(AccessLogDialog, AFullLogIsShownWholeWithItsClosingLine) {
  const std::string entry(99, 'x');
  while (!log_.LogFull)
    log_.Append(entry.c_str());
  const std::string expected = LogText(log_);
  ASSERT_GT(expected.size(), 32000u);
  ASSERT_EQ(expected.substr(expected.size() - 8), "\x81\x45\x81\x45\x81\x45\r\n");
  Show([&](HWND dialog) {
    EXPECT_EQ(RichEditBytes(GetDlgItem(dialog, ID_LOG_TEXT)), expected);
    SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
  });
}

}  // namespace
